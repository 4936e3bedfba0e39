#include "entry/program_main.h"

#include "entry/command_line_main.h"
#include "entry/terminal_main.h"

int program_main(const Edition& edition, int argc, char** argv) {
  if (argc > 1) return command_line_main(edition, argc, argv);
  return terminal_main(edition);
}
