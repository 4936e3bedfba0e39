#include "entry/program_main.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "entry/club_options.h"
#include "entry/command_line_main.h"
#include "entry/gota_option.h"
#include "entry/rig_options.h"
#include "entry/terminal_main.h"

namespace {

// The GOTA station's call of the command line or the environment, for a
// start at the terminal (alone or as a position of a club log): 0 when it is
// fit or none is named, else 2 after the fault is told on the standard error.
int read_gota_call(const char* program, int argc, char** argv, bool named, std::string& call) {
  Why why;
  if (named && argc > 1) why = Why::because(std::string("--gota goes with no other argument, not with ") + argv[1]);
  if (why.ok() && argc == 1)
    why = settle_gota_call(call, [](const char* name) -> const char* { return std::getenv(name); });
  if (why.ok()) return 0;
  std::fprintf(stderr, "%s: %s\n", program, why.reason.c_str());
  return 2;
}

}  // namespace

int program_main(const Edition& edition, int argc, char** argv) {
  // The rig's options first: the club's go with no other argument.
  RigOptions rig;
  const int rig_status = take_rig_options(edition, argc, argv, rig);
  if (rig_status >= 0) return rig_status;
  std::string gota;
  bool gota_named = false;
  const Why gota_fault = take_gota_option(argc, argv, gota, gota_named);
  if (!gota_fault.ok()) {
    std::fprintf(stderr, "%s: %s\n", edition.program, gota_fault.reason.c_str());
    return 2;
  }
  ClubOptions club;
  if (const int fault = read_club_options(edition.program, argc, argv, club)) return fault;
  if (const int fault = read_gota_call(edition.program, argc, argv, gota_named, gota)) return fault;
  if (argc > 1) return rig.any ? rig_options_misplaced(edition, argv[1]) : command_line_main(edition, argc, argv);
  return terminal_main(edition, club, rig, gota);
}
