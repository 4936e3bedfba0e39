#include "screen/link_row.h"

#include "screen/primitives.h"

namespace {

// The text cut to `width` cells and filled with blanks, so an older, longer
// text leaves nothing behind. The words may come from outside (a hub's
// reason, a rig's mode): a byte that is no printable ASCII is shown as '?'.
std::string fitted(const std::string& text, int width) {
  std::string cells = text.substr(0, static_cast<size_t>(width));
  for (char& c : cells)
    if (c < 0x20 || c > 0x7E) c = '?';
  cells.resize(static_cast<size_t>(width), ' ');
  return cells;
}

}  // namespace

void draw_link_row(Console& console, const LinkRow& row) {
  write_text(console, fitted(row.hub, kLinkHubWidth).c_str(), row.hub_alarm ? kBright : kNormal, kLinkHubColumn,
             kLinkRow);
  write_text(console, fitted(row.rig, kLinkRigWidth).c_str(), row.rig_alarm ? kBright : kNormal, kLinkRigColumn,
             kLinkRow);
}
