// The link row: row 2 of the form, inside the station box, blank unless a
// hub or a rig is named. The hub's words take its left half, the rig's its
// right half; each link writes its own part and the row is drawn whole.
#pragma once

#include <string>

#include "platform/console.h"

struct ScreenImages;

constexpr int kLinkRow = 2;
constexpr int kLinkHubColumn = 3;  // columns 3 to 40
constexpr int kLinkHubWidth = 38;
constexpr int kLinkRigColumn = 42;  // columns 42 to 78
constexpr int kLinkRigWidth = 37;

struct LinkRow {
  std::string hub;         // what the hub's link says; empty when no hub is named
  std::string rig;         // what the rig's link says; empty when no rig is named
  bool hub_alarm = false;  // the hub's words call for attention (shown bright)
  bool rig_alarm = false;
};

// Draws the row from its texts, each cut or blank-filled to its part; writes
// cells only (no window, no cursor).
void draw_link_row(Console& console, const LinkRow& row);
