#include "entry/submission_arguments.h"

namespace {

// What may follow an option: not nothing, not another option.
bool is_value(const char* text) { return text != nullptr && text[0] != '\0' && text[0] != '-'; }

// Sets the usage error once; the first one found is told.
void refuse(SubmissionArguments& args, const char* error, const std::string& argument) {
  if (!args.ok()) return;
  args.why = Why::because(error);
  args.argument = argument;
}

}  // namespace

SubmissionArguments parse_submission_arguments(int argc, char** argv) {
  SubmissionArguments args;
  const std::string option = argv[1];
  args.format = option == "--adif" ? SubmissionFormat::kAdif : SubmissionFormat::kCabrillo;
  bool have_file = false, have_club_file = false;
  for (int i = 2; i < argc && args.ok(); ++i) {
    const std::string arg = argv[i];
    if (arg == "--allow-default-call") {
      if (args.allow_default_call) refuse(args, "given twice:", arg);
      args.allow_default_call = true;
      continue;
    }
    if (arg == "--club-file" || arg == "--set") {
      if (args.format != SubmissionFormat::kCabrillo) refuse(args, "only --cabrillo takes", arg);
      if (i + 1 >= argc || !is_value(argv[i + 1])) refuse(args, "a value must follow", arg);
      if (arg == "--club-file" && have_club_file) refuse(args, "given twice:", arg);
      if (!args.ok()) break;
      if (arg == "--club-file") {
        args.club.file = argv[++i];
        have_club_file = true;
      } else {
        args.club.settings.push_back(argv[++i]);
      }
      continue;
    }
    // "-" is the standard output; other names beginning with '-' are options
    // that do not go here.
    if (arg.empty() || (arg[0] == '-' && arg.size() > 1)) {
      refuse(args, "not a file name", arg);
    } else if (have_file) {
      refuse(args, "too many arguments after", option);
    } else {
      have_file = true;
      args.file = arg == "-" ? "" : arg;
    }
  }
  return args;
}
