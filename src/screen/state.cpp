#include "screen/state.h"

#include <cstring>

#include "domain/contacts/contact_list.h"
#include "platform/platform.h"
#include "screen/field_table.h"

State::State(Platform& platform_in, const Edition& edition_in)
    : platform(platform_in), edition(edition_in), console(platform_in.console()), list(platform_in) {
  std::memset(screens.screen_image, 0x20, sizeof screens.screen_image);
  std::memset(screens.panel_image, 0x20, sizeof screens.panel_image);
  init_field_table(form.fields);
}

State::~State() = default;
