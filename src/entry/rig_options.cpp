#include "entry/rig_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct OptionName {
  const char* name;
  std::string RigOptions::*value;
};

constexpr OptionName kOptions[] = {
    {"--rig", &RigOptions::model},
    {"--rig-port", &RigOptions::port},
    {"--rigctld", &RigOptions::rigctld},
};

int fail(const Edition& edition, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", edition.program, message.c_str());
  return 2;
}

// The value of an option at argv[at], as "--rig 1" or "--rig=1"; moves `at`
// past what it took. False when the value is missing.
bool option_value(int argc, char** argv, int& at, const char* name, std::string& value) {
  const size_t length = std::strlen(name);
  const char* argument = argv[at];
  if (argument[length] == '=') {
    value = argument + length + 1;
    ++at;
    return !value.empty();
  }
  if (at + 1 >= argc) return false;
  value = argv[at + 1];
  at += 2;
  return !value.empty();
}

const OptionName* option_named(const char* argument) {
  for (const OptionName& option : kOptions) {
    const size_t length = std::strlen(option.name);
    if (std::strncmp(argument, option.name, length) == 0 && (argument[length] == '\0' || argument[length] == '='))
      return &option;
  }
  return nullptr;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int take_rig_options(const Edition& edition, int& argc, char** argv, RigOptions& given) {
  given = RigOptions();
  int kept = 1;
  for (int at = 1; at < argc;) {
    const OptionName* option = option_named(argv[at]);
    if (option == nullptr) {
      argv[kept++] = argv[at++];
      continue;
    }
    if (!option_value(argc, argv, at, option->name, given.*option->value))
      return fail(edition, std::string(option->name) + " needs a value");
    given.any = true;
  }
  argc = kept;
  argv[argc] = nullptr;
  return -1;
}

int rig_target_of(const Edition& edition, const RigOptions& given, RigTarget& rig) {
  std::string message;
  if (!given.rigctld.empty()) {
    if (!given.model.empty() || !given.port.empty())
      return fail(edition, "--rigctld is instead of --rig and --rig-port");
    message = rigctld_target_from_option(given.rigctld, rig);
  } else {
    const std::string model = !given.model.empty() ? given.model : environment("VORAK_RIG");
    const std::string port = !given.port.empty() ? given.port : environment("VORAK_RIG_PORT");
    message = rig_target_from_options(model, port, rig);
  }
  if (!message.empty()) return fail(edition, message);
  return -1;
}

int rig_options_misplaced(const Edition& edition, const char* argument) {
  return fail(edition, "the rig's options go with the program in the terminal, not with " + std::string(argument));
}
