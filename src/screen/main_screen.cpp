#include "screen/main_screen.h"

#include <string>

#include "screen/command_line.h"
#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"

using namespace cp437;

namespace {

ScreenRow main_row(const Edition& e, int row) {
  ScreenRow r;
  switch (row) {
    case 1:
      return r.at(1, glyph(kTopLeft))
          .fill(2, e.left_rule_end, kHorizontal)
          .at(e.title_column, e.title)
          .fill(e.right_rule_start, 78, kHorizontal)
          .at(79, glyph(kTopRight));
    case 2:
    case 4:
      return r.at(1, glyph(kVertical)).at(79, glyph(kVertical));
    case 3:
      return r.at(1, glyph(kVertical)).at(3, "Station:").at(35, "Class:").at(61, "Section:").at(79, glyph(kVertical));
    case 5:
      return r.at(1, glyph(kVertical))
          .at(3, "Band:")
          .at(14, "Mode:")
          .at(25, "Logger:")
          .at(42, "Operator:")
          .at(61, "Contacts:")
          .at(79, glyph(kVertical));
    case 6:
      return r.at(1, glyph(kBottomLeft)).fill(2, 78, kHorizontal).at(79, glyph(kBottomRight));
    case 8:
      return r.at(1, glyph(kDownSingleTopLeft))
          .fill(2, 31, kDoubleHorizontal)
          .at(33, "Last 8 Contacts")
          .fill(49, 78, kDoubleHorizontal)
          .at(79, glyph(kDownSingleTopRight));
    case 18:
      return r.at(1, glyph(kUpSingleBottomLeft)).fill(2, 78, kDoubleHorizontal).at(79, glyph(kUpSingleBottomRight));
    case 20:
      return r.at(1, glyph(kTopLeft))
          .fill(2, 20, kHorizontal)
          .at(22, "This Contact")
          .fill(35, 52, kHorizontal)
          .at(53, glyph(kTopRight))
          .at(55, glyph(kTopLeft))
          .fill(56, 59, kHorizontal)
          .at(61, "GMT")
          .fill(65, 69, kHorizontal)
          .at(70, glyph(kTopRight))
          .at(72, glyph(kTopLeft))
          .at(73, glyph(kFunction) + "(c/t)")
          .at(79, glyph(kTopRight));
    case 21:
      return r.at(1, glyph(kVertical))
          .at(53, glyph(kVertical))
          .at(55, glyph(kVertical))
          .at(70, glyph(kVertical))
          .at(72, glyph(kVertical))
          .at(79, glyph(kVertical));
    case 22:
      return r.at(1, glyph(kVertical))
          .at(3, "Search")
          .at(10, "Call:")
          .at(27, "Class:")
          .at(39, "Section:")
          .at(53, glyph(kVertical))
          .at(55, glyph(kVertical))
          .at(70, glyph(kVertical))
          .at(72, glyph(kVertical))
          .at(79, glyph(kVertical));
    case 23:
      return r.at(1, glyph(kBottomLeft))
          .fill(2, 52, kHorizontal)
          .at(53, glyph(kBottomRight))
          .at(55, glyph(kBottomLeft))
          .fill(56, 69, kHorizontal)
          .at(70, glyph(kBottomRight))
          .at(72, glyph(kBottomLeft))
          .fill(73, 78, kHorizontal)
          .at(79, glyph(kBottomRight));
    default:
      if (row >= 9 && row <= 17) return r.at(1, glyph(kVertical)).at(79, glyph(kVertical));
      return r;
  }
}

}  // namespace

void compose_main_screen(State& s) {
  const Edition& e = s.edition;
  for (int row = 1; row <= 24; ++row) write_screen_image_text(s.screens, main_row(e, row).c_str(), kNormal, 1, row);
  write_command_line(s.screens.screen_image);
  write_screen_image_text(s.screens, e.title, kBright, e.title_column, 1);
  write_screen_image_text(s.screens, "Last 8 Contacts", kBright, 33, 8);
  write_screen_image_text(s.screens, "This Contact", kBright, 22, 20);
  write_screen_image_text(s.screens, "GMT", kBright, 61, 20);
  write_screen_image_text(s.screens, (glyph(kFunction) + "(c/t)").c_str(), kBright, 73, 20);
  for (int n = 0; n <= kEntrySectionField; ++n) {
    const FormField& f = s.form.fields[n];
    write_screen_image_text(s.screens, f.text, kBright, f.value_column, f.value_row);
  }
}
