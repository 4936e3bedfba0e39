#include "screen/state.h"

#include <cstring>

#include "domain/contacts/contact_list.h"
#include "platform/platform.h"
#include "screen/field_table.h"

State::State(Platform& platform_in, const Edition& edition_in)
    : platform(platform_in), edition(edition_in), console(platform_in.console()) {
  std::memset(screens.SBUF, 0x20, sizeof screens.SBUF);
  std::memset(screens.L8SCRBUF, 0x20, sizeof screens.L8SCRBUF);
  init_field_table(form.FIELD);
}

// The program itself never releases the list; a test's state gives its
// contacts back so that the leak checker sees a clean run.
State::~State() { release_list(*this); }
