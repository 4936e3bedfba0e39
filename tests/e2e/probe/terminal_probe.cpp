// A small program for the end-to-end tests of the terminal platform alone:
// every code page 437 byte in six attributes on rows 1-24, and on row 25 the
// bytes the platform gives for each key, in hex. Keys of its own: Ctrl-L
// clears the list, Ctrl-G rings the bell, Ctrl-B toggles the cursor between
// underline and block, Ctrl-E hides and shows it, Ctrl-P pauses 1.5 s,
// Ctrl-T shows the clock (calendar time "T..." and ticks of the day "K..."
// for a zone 5 hours west with no daylight-saving time), Ctrl-D ends. With
// --keys every key the program knows is only listed: '~' clears the list
// and '`' ends. The exit status tells why the input ended: 0 Ctrl-D (or
// '`'), 3 hang-up, 4 terminate.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/zone_rule.h"
#include "platform/terminal/terminal_platform.h"

namespace {

constexpr uint8_t kAttributes[6] = {7, 15, 112, 135, 143, 1};

void draw_glyphs(Console& con) {
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 256; ++b) {
      uint8_t* cell = con.cells() + ((a * 4 + b / 64) * 80 + b % 64) * 2;
      cell[0] = static_cast<uint8_t>(b);
      cell[1] = kAttributes[a];
    }
}

// Row 25: "keys: " and the list, the newest bytes kept when it is long.
void draw_keys(Console& con, const std::string& list) {
  const std::string shown = list.size() > 72 ? list.substr(list.size() - 72) : list;
  const std::string row = "keys: " + shown;
  con.window(1, 25, 80, 25);
  con.textattr(7);
  con.clreol();
  for (size_t i = 0; i < row.size(); ++i) {
    uint8_t* cell = con.cells() + (24 * 80 + static_cast<int>(i)) * 2;
    cell[0] = static_cast<uint8_t>(row[i]);
    cell[1] = 7;
  }
  const int end = static_cast<int>(row.size()) + 1;
  con.gotoxy(end > 80 ? 80 : end, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool keys_only = argc > 1 && std::strcmp(argv[1], "--keys") == 0;
  TerminalPlatform platform(".", "terminal_probe");
  if (const Why started = platform.start(); !started.ok()) {
    std::fprintf(stderr, "terminal_probe: %s\n", started.reason.c_str());
    return 1;
  }
  Console& con = platform.console();
  draw_glyphs(con);
  bool block = false;
  bool visible = true;
  con.set_cursor(visible, CursorShape::kUnderline);
  std::string list;
  draw_keys(con, list);
  int status = 0;
  for (;;) {
    int key = platform.read_key();
    if (key == kInputEnded) {
      status = platform.stop_reason() == StopReason::kHangup ? 3 : 4;
      break;
    }
    if (key == (keys_only ? '`' : 4)) break;
    if (key == (keys_only ? '~' : 12)) {
      list.clear();
    } else if (!keys_only && key == 20) {
      const ZoneRule five_hours_west = {18000, 0};
      list = "T" + std::to_string(platform.calendar_time(five_hours_west)) + " K" +
             std::to_string(platform.ticks_of_day(five_hours_west)) + " ";
    } else {
      if (!keys_only) {
        if (key == 16) platform.pause_ms(1500);
        if (key == 7) con.beep();
        if (key == 2) block = !block;
        if (key == 5) visible = !visible;
      }
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", key);
      list += hex;
    }
    con.set_cursor(visible, block ? CursorShape::kBlock : CursorShape::kUnderline);
    draw_keys(con, list);
  }
  platform.finish();
  return status;
}
