// The two images of screen cells that the program composes away from the
// screen and then puts up whole.
#pragma once

#include <cstdint>

constexpr int kScreenImageBytes = 4000;  // 80 x 25 cells
constexpr int kPanelImageBytes = 1368;   // 76 x 9 cells, screen columns 3-78, rows 10-18

struct ScreenImages {
  uint8_t screen_image[kScreenImageBytes];  // a whole screen: the banner, then the main screen
  uint8_t panel_image[kPanelImageBytes];    // the panel of the last contacts, or the score summary in its place
};
