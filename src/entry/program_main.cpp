#include "entry/program_main.h"

#include "entry/club_options.h"
#include "entry/command_line_main.h"
#include "entry/terminal_main.h"

int program_main(const Edition& edition, int argc, char** argv) {
  ClubOptions club;
  if (const int fault = read_club_options(edition.program, argc, argv, club)) return fault;
  if (argc > 1) return command_line_main(edition, argc, argv);
  return terminal_main(edition, club);
}
