#include "entry/program_main.h"

#include "entry/club_options.h"
#include "entry/command_line_main.h"
#include "entry/rig_options.h"
#include "entry/terminal_main.h"

int program_main(const Edition& edition, int argc, char** argv) {
  // The rig's options first: the club's go with no other argument.
  RigOptions rig;
  const int rig_status = take_rig_options(edition, argc, argv, rig);
  if (rig_status >= 0) return rig_status;
  ClubOptions club;
  if (const int fault = read_club_options(edition.program, argc, argv, club)) return fault;
  if (argc > 1) return rig.any ? rig_options_misplaced(edition, argv[1]) : command_line_main(edition, argc, argv);
  return terminal_main(edition, club, rig);
}
