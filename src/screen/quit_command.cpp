#include "screen/quit_command.h"

#include "platform/platform.h"
#include "screen/primitives.h"
#include "state.h"

Flow quit_program(State& s) {
  Console& con = s.console;
  con.window(1, 1, 80, 25);
  con.normvideo();
  s.SW1 = 0;
  CURON(s);
  con.clrscr();
  return Flow::kQuit;
}
