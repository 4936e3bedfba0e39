#include "entry/rig_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entry/value_options.h"

namespace {

int fail(const Edition& edition, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", edition.program, message.c_str());
  return 2;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int take_rig_options(const Edition& edition, int& argc, char** argv, RigOptions& given) {
  given = RigOptions();
  const std::vector<ValueOption> options = {
      {"--rig", &given.model, false}, {"--rig-port", &given.port, false}, {"--rigctld", &given.rigctld, false}};
  int taken = 0;
  if (const Why why = take_value_options(argc, argv, options, taken); !why.ok()) return fail(edition, why.reason);
  given.any = taken > 0;
  return -1;
}

int rig_target_of(const Edition& edition, const RigOptions& given, RigTarget& rig) {
  Why why;
  if (!given.rigctld.empty()) {
    if (!given.model.empty() || !given.port.empty())
      return fail(edition, "--rigctld is instead of --rig and --rig-port");
    why = rigctld_target_from_option(given.rigctld, rig);
  } else {
    const std::string model = !given.model.empty() ? given.model : environment("VORAK_RIG");
    const std::string port = !given.port.empty() ? given.port : environment("VORAK_RIG_PORT");
    why = rig_target_from_options(model, port, rig);
  }
  if (!why.ok()) return fail(edition, why.reason);
  return -1;
}

int rig_options_misplaced(const Edition& edition, const char* argument) {
  return fail(edition, "the rig's options go with the program in the terminal, not with " + std::string(argument));
}
