#include "entry/program_main.h"

#include "entry/command_line_main.h"
#include "entry/rig_options.h"
#include "entry/terminal_main.h"

int program_main(const Edition& edition, int argc, char** argv) {
  RigOptions rig;
  const int rig_status = take_rig_options(edition, argc, argv, rig);
  if (rig_status >= 0) return rig_status;
  if (argc > 1) return rig.any ? rig_options_misplaced(edition, argv[1]) : command_line_main(edition, argc, argv);
  return terminal_main(edition, rig);
}
