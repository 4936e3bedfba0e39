#include "screen/banner.h"

#include <string>

#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"

using namespace cp437;

namespace {

// The terms of use, one line a row from column 48; rows without a line are 0.
// The third line opens with the program's name, which the edition supplies.
struct TermsLine {
  int row;
  const char* text;
};

constexpr TermsLine kTerms[] = {
    {4, "Conditions of use, copying"},
    {5, "and warranty"},
    {8, "may use this program and copy"},
    {9, "it freely, for any purpose,"},
    {10, "without charge."},
    {12, "Copies must be complete and"},
    {13, "unchanged, with this notice,"},
    {14, "and may not be sold. Changed"},
    {15, "versions must say so."},
    {17, "There is NO WARRANTY of any"},
    {18, "kind. The authors are not"},
    {19, "liable for any loss or damage,"},
    {20, "lost contacts included, that"},
    {21, "comes from using or being"},
    {22, "unable to use this program."},
};

// The six-line notice inside the inner box.
struct NoticeLine {
  int row;
  int column;
  const char* text;
};

constexpr NoticeLine kNotice[] = {
    // The diamond between the two CQ FD CQ is drawn after them, bright.
    {12, 16, "CQ FD CQ   CQ FD CQ"},     {13, 12, "A contest logger for"},    {14, 12, "amateur radio Field Day:"},
    {16, 12, "one operating position,"}, {18, 12, "dupes checked as typed,"}, {19, 12, "UTC clock and rate."},
};

constexpr const char* kPrompt = "See VORAK.DOC for installation and operation.  ENTER to continue...";

bool has_inner_sides(int row) { return row >= 5 && row <= 20 && row != 10; }

ScreenRow banner_row(const Edition& e, int row) {
  ScreenRow r;
  if (row == 1) return r;
  if (row == 2) return r.at(1, glyph(kDoubleTopLeft)).fill(2, 79, kDoubleHorizontal).at(80, glyph(kDoubleTopRight));
  if (row == 24)
    return r.at(1, glyph(kDoubleBottomLeft)).fill(2, 79, kDoubleHorizontal).at(80, glyph(kDoubleBottomRight));
  if (row == 25) return r.at(8, kPrompt).at(75, glyph(kLightShade));
  r.at(1, glyph(kDoubleVertical)).at(80, glyph(kDoubleVertical));
  if (row == 4) r.at(9, glyph(kDownSingleTopLeft)).fill(10, 35, kDoubleHorizontal).at(36, glyph(kDownSingleTopRight));
  if (row == 5) r.at(9, glyph(kVertical)).at(36, glyph(kLeftTee)).at(37, glyph(kTopRight));
  if (has_inner_sides(row) && row != 5) r.at(9, glyph(kVertical)).at(36, glyph(kVertical)).at(37, glyph(kVertical));
  if (row == 10)
    r.at(9, glyph(kSingleLeftDoubleTee))
        .fill(10, 35, kDoubleHorizontal)
        .at(36, glyph(kSingleRightDoubleTee))
        .at(37, glyph(kVertical));
  if (row == 21)
    r.at(9, glyph(kUpSingleBottomLeft))
        .at(10, glyph(kDoubleDownTee))
        .fill(11, 35, kDoubleHorizontal)
        .at(36, glyph(kUpSingleBottomRight))
        .at(37, glyph(kVertical));
  if (row == 22) r.at(10, glyph(kBottomLeft)).fill(11, 36, kHorizontal).at(37, glyph(kBottomRight));
  if (row == 6) r.at(e.spaced_column, e.spaced_name);
  if (row == 7) r.at(48, std::string(e.banner_name) + " (c) its authors. Anyone");
  if (row == 8) r.at(17, "Version 1.1");
  for (const TermsLine& t : kTerms)
    if (t.row == row) r.at(48, t.text);
  for (const NoticeLine& n : kNotice)
    if (n.row == row) r.at(n.column, n.text);
  return r;
}

}  // namespace

void compose_banner(State& s) {
  const Edition& e = s.edition;
  for (int row = 1; row <= 25; ++row) write_screen_image_text(s.screens, banner_row(e, row).c_str(), kNormal, 1, row);
  write_screen_image_text(s.screens, "Conditions", kBright, 48, 4);
  write_screen_image_text(s.screens, e.spaced_name, kBright, e.spaced_column, 6);
  write_screen_image_text(s.screens, e.banner_name, kBright, 48, 7);
  write_screen_image_text(s.screens, "c", kBright, e.extra_column, 7);
  write_screen_image_text(s.screens, glyph(kDiamond).c_str(), kBright, 25, 12);
  write_screen_image_text(s.screens, glyph(kLightShade).c_str(), kBlinking, 75, 25);
}
