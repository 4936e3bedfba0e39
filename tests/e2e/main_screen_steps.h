// Steps of a session of the real program in a pseudo-terminal: past the
// banner, a contact typed, the counter read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/pty_terminal.h"

// The number the counter shows at column 71 of row 5.
inline std::string counter_of(const PtyTerminal& t) {
  std::string text = t.row_text(5, 71, 75);
  return text.substr(0, text.find(' '));
}

// Past the banner to the main screen with its counter drawn.
inline void reach_main_screen(PtyTerminal& t) {
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(5, 71, 71) != " "; })) << t.screen_text();
}

// Types a contact and waits until the counter shows `count` and the entry
// line is back at Search.
inline void type_contact(PtyTerminal& t, const std::string& call, int count) {
  t.send(call + "\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 34, 34) == " " && t.cell(3, 22).bold; }))
      << "no serial number for " << call << "\n"
      << t.screen_text();
  t.send("2A\rCT\r");
  ASSERT_TRUE(t.wait_until([&] { return counter_of(t) == std::to_string(count); })) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 3, 8) == "Search"; })) << t.screen_text();
}
