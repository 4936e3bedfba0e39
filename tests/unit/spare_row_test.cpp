// The row a terminal of 24 rows leaves out: blank on the golden screens and
// on every screen the program draws while it is the spare row (the banner,
// the main screen under every command, message and menu); the quit keys that
// leave from the notice of a terminal too small; and the glyphs shown where
// the locale is not UTF-8.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "entry/startup.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screen/banner.h"
#include "screen/main_screen.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

// The rows of glyphs and of attribute letters of a golden file.
struct Golden {
  std::vector<std::string> text, attrs;
};
Golden read_golden(const std::string& name) {
  Golden golden;
  std::ifstream in(std::string(GOLDEN_DIR) + "/" + name + ".txt");
  std::vector<std::string>* part = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line == "chars" || line == "attrs")
      part = line == "chars" ? &golden.text : &golden.attrs;
    else if (part != nullptr)
      part->push_back(line);
  }
  return golden;
}

TEST(SpareRow, BlankOnTheGoldenScreens) {
  struct Case {
    const char* golden;
    int row;
  } cases[] = {
      {"banner_qrp", kBannerSpareRow},       {"banner_standard", kBannerSpareRow},
      {"main_qrp", kMainScreenSpareRow},     {"main_standard", kMainScreenSpareRow},
      {"entry_worked", kMainScreenSpareRow}, {"panel_ten_x4", kMainScreenSpareRow},
  };
  for (const Case& c : cases) {
    const Golden golden = read_golden(c.golden);
    ASSERT_EQ(25u, golden.text.size()) << c.golden;
    ASSERT_EQ(25u, golden.attrs.size()) << c.golden;
    EXPECT_EQ(std::string(80, ' '), golden.text[static_cast<size_t>(c.row - 1)]) << c.golden;
    // Plain or bright blanks only: reverse video or underline would show.
    EXPECT_EQ(std::string::npos, golden.attrs[static_cast<size_t>(c.row - 1)].find_first_not_of(".B")) << c.golden;
  }
}

TEST(SpareRow, WhatCountsAsBlank) {
  struct Case {
    uint8_t ch, attr;
    bool blank;
    const char* note;
  } cases[] = {
      {' ', 7, true, "plain blank"}, {' ', 15, true, "bright blank"},     {0x00, 7, true, "byte 0"},
      {0xFF, 7, true, "byte 255"},   {' ', 0x87, true, "blinking blank"}, {'x', 7, false, "a letter"},
      {0xC4, 7, false, "a line"},    {' ', 0x70, false, "reverse video"}, {' ', 0x01, false, "underline"},
  };
  for (const Case& c : cases) {
    Console console;
    uint8_t* cell = console.cells() + ((19 - 1) * 80 + 40) * 2;
    cell[0] = c.ch;
    cell[1] = c.attr;
    EXPECT_EQ(c.blank, console.row_is_blank(19)) << c.note;
    EXPECT_TRUE(console.row_is_blank(18)) << c.note;
  }
}

// Whether the text stands on the screen.
bool on_screen(const Console& console, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (row_bytes(console, row).find(text) != std::string::npos) return true;
  return false;
}

// A whole session through every command, pick list, message and menu that
// draws over the main screen; at each key read the spare row must be blank.
TEST(SpareRow, NeverWrittenByAnyScreenOfTheProgram) {
  for (const Edition* edition : {&kQrpEdition, &kStandardEdition}) {
    Session t(*edition);
    ScriptedPlatform& p = t.platform;
    std::set<std::string> seen;
    auto look_for = [&](const std::string& text) {
      return [&, text] {
        if (on_screen(t.console(), text)) seen.insert(text);
      };
    };
    int banner_spare = 0;
    p.then([&] { banner_spare = t.console().spare_row(); }).key('x');
    // Ten contacts: a full panel, paged up and down.
    for (int i = 0; i < 10; ++i) p.keys("K" + std::to_string(i) + "AA\r2A\rCT\r");
    for (uint8_t scan : {scan::kUp, scan::kUp, scan::kPgUp, scan::kHome, scan::kDown, scan::kPgDn, scan::kEnd})
      p.extended(scan);
    // A dupe, its choice box, the edit of the earlier contact and its abort.
    p.keys("K1AA\r").then(look_for("(E)dit")).key('x');
    p.keys("K2AA\r").key('E').then(look_for("Edit")).keys("K3AA\r").then(look_for("Edit Aborted")).key('x');
    p.keys("K4AA\r").key('D');
    // Pick lists refused once, then answered; the station fields.
    p.alt('b').keys("17\r").then(look_for("160")).keys("40\r");
    p.alt('m').keys("xx\r").then(look_for("DIG")).keys("ssb\r");
    p.alt('c').keys("3A\r").alt('s').keys("ENY\r").alt('1').keys("W9FD\r");
    p.alt('l').keys("AB\r").alt('o').keys("CD\r").alt('r');
    p.keys("\x1b\x1b");
    // The time zone, the utilities: backup, print, score, export, a refusal.
    p.alt('t').key('p');
    p.alt('u').then(look_for("Utilities:")).key('b');
    p.alt('u').key('p');
    p.then([&] { p.set_printer(true, true); }).alt('u').key('p').then(look_for("PRINTER NOT READY!")).key('x');
    p.alt('u').key('s').then(look_for("Composite Score")).key('x');
    p.alt('u').key('x').alt('u').key('z');
    // A quit that cannot save: its message and the second quit's note.
    p.then([&] { p.set_fault([](const std::string& op, const std::string&) { return op == "write" ? EROFS : 0; }); })
        .alt('q')
        .then(look_for("Quit again"))
        .key('x')
        .then([&] { p.set_fault(nullptr); })
        .alt('q');
    EXPECT_EQ(Flow::kQuit, run_program(t.state)) << edition->program;
    EXPECT_EQ(kBannerSpareRow, banner_spare);
    EXPECT_EQ(kMainScreenSpareRow, t.console().spare_row());
    EXPECT_GT(p.spare_row_checks(), 150) << "the row was looked at while the program ran";
    EXPECT_EQ(0, p.spare_row_shown()) << edition->program << ": \"" << p.spare_row_first_shown() << "\"";
    for (const char* text : {"(E)dit", "Edit", "Edit Aborted", "160", "DIG", "Utilities:", "PRINTER NOT READY!",
                             "Composite Score", "Quit again"})
      EXPECT_EQ(1u, seen.count(text)) << edition->program << ": never shown: " << text;
  }
}

TEST(QuitKeys, TheFourAndNoOther) {
  struct Case {
    std::string key;
    bool quits;
  } cases[] = {
      {"\x03", true},
      {"\x18", true},
      {"\x1a", true},
      {alt_key('q'), true},
      {alt_key('Q'), true},
      {"q", false},
      {"\x11", false},
      {alt_key('x'), false},
      {std::string(1, '\0'), false},
      {"", false},
      {extended_key(16) + "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.quits, is_quit_key(c.key)) << "bytes of " << c.key.size();
}

// Where the locale is not UTF-8: every byte a printable ASCII character,
// every frame, shade and block of the code page in the line-drawing set.
TEST(PlainGlyphs, EveryByteHasAPrintableLookAlike) {
  for (int b = 0; b < 256; ++b) {
    const char ascii = cp437_to_ascii(static_cast<uint8_t>(b));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << b;
    const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(b));
    if (glyph < 0x80) {
      EXPECT_EQ(static_cast<char>(glyph), ascii) << "byte " << b;
    }
  }
  const std::string kSet = "`afgjklmnqtuvwxyz{|}~+,-.0";  // the VT100 line-drawing letters
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(b));
    const char letter = cp437_to_line_drawing(static_cast<uint8_t>(b));
    const bool frame = glyph >= 0x2500 && glyph <= 0x257F;
    const bool shade = glyph >= 0x2591 && glyph <= 0x2593;
    if (frame) {
      EXPECT_NE(std::string::npos, std::string("jklmnqtuvwx").find(letter)) << "byte " << b;
    }
    if (shade) {
      EXPECT_EQ('a', letter) << "byte " << b;
    }
    if (letter != 0) {
      EXPECT_NE(std::string::npos, kSet.find(letter)) << "byte " << b;
    }
    if (glyph < 0x80 && glyph != 0x20) {
      EXPECT_EQ(0, letter) << "byte " << b;
    }
  }
}

}  // namespace
