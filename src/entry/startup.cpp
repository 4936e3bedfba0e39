#include "entry/startup.h"

#include "entry/banner.h"
#include "entry/main_screen.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/quit_command.h"
#include "state.h"

// Waits for one key without running the clock and discards it, the scan
// code of an extended key included. Gives false when the input ended.
static bool discard_one_key(State& s) {
  while (!s.platform.key_waiting()) {
  }
  int key = s.platform.read_key();
  if (key == kInputEnded) return false;
  if (key == 0 && s.platform.read_key() == kInputEnded) return false;
  return true;
}

// Until the entry loop takes over: the quit keys end the program.
static Flow key_loop(State& s) {
  for (;;) {
    while (!s.platform.key_waiting()) {
    }
    int key = s.platform.read_key();
    if (key == kInputEnded) return Flow::kStop;
    if (key == 3 || key == 24 || key == 26) return quit_program(s);
    if (key == 0) {
      int scan = s.platform.read_key();
      if (scan == kInputEnded) return Flow::kStop;
      if (scan == 16) return quit_program(s);
    }
  }
}

Flow MAIN(State& s) {
  Console& con = s.console;
  con.normvideo();
  CUROFF(s);
  compose_banner(s);
  con.puttext(1, 1, 80, 25, s.SBUF);
  if (!discard_one_key(s)) return Flow::kStop;
  compose_main_screen(s);
  con.puttext(1, 1, 80, 25, s.SBUF);
  s.N = F_CALL;
  con.window(16, 22, 26, 22);
  CURON(s);
  return key_loop(s);
}
