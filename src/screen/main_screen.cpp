#include "screen/main_screen.h"

#include <string>

#include "screen/command_line.h"
#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"

using namespace cp437;

namespace {

std::string ch(char c) { return std::string(1, c); }

ScreenRow main_row(const Edition& e, int row) {
  ScreenRow r;
  switch (row) {
    case 1:
      return r.at(1, ch(kTopLeft))
          .fill(2, e.left_rule_end, kHorizontal)
          .at(e.title_column, e.title)
          .fill(e.right_rule_start, 78, kHorizontal)
          .at(79, ch(kTopRight));
    case 2:
    case 4:
      return r.at(1, ch(kVertical)).at(79, ch(kVertical));
    case 3:
      return r.at(1, ch(kVertical)).at(3, "Station:").at(35, "Class:").at(61, "Section:").at(79, ch(kVertical));
    case 5:
      return r.at(1, ch(kVertical))
          .at(3, "Band:")
          .at(14, "Mode:")
          .at(25, "Logger:")
          .at(42, "Operator:")
          .at(61, "Contacts:")
          .at(79, ch(kVertical));
    case 6:
      return r.at(1, ch(kBottomLeft)).fill(2, 78, kHorizontal).at(79, ch(kBottomRight));
    case 8:
      return r.at(1, ch(kDownSingleTopLeft))
          .fill(2, 31, kDoubleHorizontal)
          .at(33, "Last 8 Contacts")
          .fill(49, 78, kDoubleHorizontal)
          .at(79, ch(kDownSingleTopRight));
    case 18:
      return r.at(1, ch(kUpSingleBottomLeft)).fill(2, 78, kDoubleHorizontal).at(79, ch(kUpSingleBottomRight));
    case 20:
      return r.at(1, ch(kTopLeft))
          .fill(2, 20, kHorizontal)
          .at(22, "This Contact")
          .fill(35, 52, kHorizontal)
          .at(53, ch(kTopRight))
          .at(55, ch(kTopLeft))
          .fill(56, 59, kHorizontal)
          .at(61, "GMT")
          .fill(65, 69, kHorizontal)
          .at(70, ch(kTopRight))
          .at(72, ch(kTopLeft))
          .at(73, "\x9F(c/t)")
          .at(79, ch(kTopRight));
    case 21:
      return r.at(1, ch(kVertical))
          .at(53, ch(kVertical))
          .at(55, ch(kVertical))
          .at(70, ch(kVertical))
          .at(72, ch(kVertical))
          .at(79, ch(kVertical));
    case 22:
      return r.at(1, ch(kVertical))
          .at(3, "Search")
          .at(10, "Call:")
          .at(27, "Class:")
          .at(39, "Section:")
          .at(53, ch(kVertical))
          .at(55, ch(kVertical))
          .at(70, ch(kVertical))
          .at(72, ch(kVertical))
          .at(79, ch(kVertical));
    case 23:
      return r.at(1, ch(kBottomLeft))
          .fill(2, 52, kHorizontal)
          .at(53, ch(kBottomRight))
          .at(55, ch(kBottomLeft))
          .fill(56, 69, kHorizontal)
          .at(70, ch(kBottomRight))
          .at(72, ch(kBottomLeft))
          .fill(73, 78, kHorizontal)
          .at(79, ch(kBottomRight));
    default:
      if (row >= 9 && row <= 17) return r.at(1, ch(kVertical)).at(79, ch(kVertical));
      return r;
  }
}

}  // namespace

void compose_main_screen(State& s) {
  const Edition& e = s.edition;
  for (int row = 1; row <= 24; ++row) MSG2SBUF(s, main_row(e, row).c_str(), 7, 1, row);
  write_command_line(s, MSG2SBUF);
  MSG2SBUF(s, e.title, 15, e.title_column, 1);
  MSG2SBUF(s, "Last 8 Contacts", 15, 33, 8);
  MSG2SBUF(s, "This Contact", 15, 22, 20);
  MSG2SBUF(s, "GMT", 15, 61, 20);
  MSG2SBUF(s, "\x9F(c/t)", 15, 73, 20);
  for (int n = 0; n <= F_ESECTION; ++n) {
    const SCRNPARAM& f = s.form.FIELD[n];
    MSG2SBUF(s, f.STRBUF, 15, f.VSX, f.VSY);
  }
}
