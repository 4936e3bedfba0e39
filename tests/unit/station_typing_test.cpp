// A station field opened by its Alt key and typed from its first cell takes
// the new text alone; an editing key first keeps the old text to mend.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "entry/startup.h"
#include "platform/keys.h"
#include "screen/field_table.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

struct Case {
  const char* note;
  char setup_alt;     // a command run first to give the field its old text; 0 for none
  const char* setup;  // its keys
  char alt;           // the command of the field
  uint8_t scan;       // an extended key pressed first (kRight, kIns); 0 for none
  const char* typed;  // then these keys
  int16_t field;
  const char* taken;  // the field's text after it
};

constexpr uint8_t kNone = 0;
using scan::kIns;
using scan::kLeft;
using scan::kRight;

const Case kCases[] = {
    {"call over N0CAL", 0, "", '1', kNone, "W9FD\r", kStationField, "W9FD"},
    {"operator over N0CAL", 0, "", 'o', kNone, "N9XX\r", kOperatorField, "N9XX"},
    {"logger over N0CAL", 0, "", 'l', kNone, "K1\r", kLoggerField, "K1"},
    {"mode FM over DIG", 'm', "DIG\r", 'm', kNone, "FM\r", kModeField, "FM"},
    {"band 15 over 160", 'b', "160\r", 'b', kNone, "15\r", kBandField, "15"},
    {"band SAT over 160", 'b', "160\r", 'b', kNone, "sat\r", kBandField, "SAT"},
    {"class 3A over 12A", 'c', "12A\r", 'c', kNone, "3A\r", kClassField, "3A"},
    {"section WI over NFL", 0, "", 's', kNone, "WI\r", kSectionField, "WI"},
    {"Right first mends one letter", 0, "", '1', kRight, "1\r", kStationField, "N1CAL"},
    {"Left first: typed over, tail kept", 0, "", '1', kLeft, "W9FD\r", kStationField, "W9FDL"},
    {"Ins first: inserted before the old text", 0, "", '1', kIns, "W\r", kStationField, "WN0CAL"},
    {"Ctrl-A first: typed over, tail kept", 0, "", 'o', kNone, "\x01N9XX\r", kOperatorField, "N9XXL"},
    {"Backspace first: typed over, tail kept", 0, "", 'l', kNone, "\bK1\r", kLoggerField, "K1CAL"},
    {"Enter alone keeps the text", 0, "", '1', kNone, "\r", kStationField, "N0CAL"},
};

TEST(StationTyping, FirstCharacterReplacesEditingKeyKeeps) {
  for (const Case& c : kCases) {
    Session t;
    t.platform.enter();  // the banner
    if (c.setup_alt != 0) t.platform.alt(c.setup_alt).keys(c.setup);
    t.platform.alt(c.alt);
    if (c.scan != kNone) t.platform.extended(c.scan);
    std::string cells;
    const FormField& f = t.state.form.fields[c.field];
    t.platform.keys(c.typed).then(
        [&] { cells = row_bytes(t.console(), f.value_row, f.value_column, f.value_last_column); });
    EXPECT_EQ(Flow::kStop, run_program(t.state)) << c.note;
    EXPECT_STREQ(c.taken, f.text) << c.note;
    const std::string shown(c.taken);
    EXPECT_EQ(shown + std::string(cells.size() - shown.size(), ' '), cells) << c.note;  // no old tail left
  }
}

}  // namespace
