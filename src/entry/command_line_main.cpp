#include "entry/command_line_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "domain/reports/submission.h"
#include "platform/headless_platform.h"

#ifndef VORAK_VERSION
#define VORAK_VERSION "1.1"
#endif

namespace {

void print_usage(const Edition& e, FILE* out) {
  std::fprintf(out,
               "Usage: %s\n"
               "       %s --hub URL[,URL...] [--hub-secret FILE] [--position NAME]\n"
               "       %s --cabrillo [FILE] | --adif [FILE]\n"
               "       %s --help | --version\n",
               e.program, e.program, e.program, e.program);
}

void print_help(const Edition& e, FILE* out) {
  print_usage(e, out);
  std::fprintf(out,
               "\n"
               "%s, a Field Day contest logger for the terminal (%s).\n"
               "Run it without arguments in the folder that holds the logs: it reads and\n"
               "writes vorak.cfg and the logs fdBANDMODE.log there. It needs a terminal of\n"
               "at least 80 x 24. Alt-Q quits and saves.\n"
               "\n"
               "  --hub URL[,URL...] one position of a club log on the hub nats://HOST:PORT\n"
               "                     (tls://HOST:PORT with a certificate; a cluster's hubs\n"
               "                     separated by commas)\n"
               "  --hub-secret FILE  the hub's secret: the first line of FILE (chmod 600)\n"
               "  --position NAME    this position's name on the hub (default: the host name)\n"
               "  --cabrillo [FILE]  write all contacts of the folder's logs as one Cabrillo\n"
               "                     3.0 log for submission, to FILE or the standard output\n"
               "  --adif [FILE]      the same contacts as ADIF 3.1.4\n"
               "  --help             this text\n"
               "  --version          the program and its version\n"
               "\n"
               "Environment:\n"
               "  VORAK_PRINTER  device or file the printed log goes to (default: lp)\n"
               "  VORAK_HUB, VORAK_HUB_SECRET_FILE, VORAK_POSITION  as --hub, --hub-secret,\n"
               "                 --position when the command line names none\n"
               "\n"
               "See %s(1).\n",
               e.title, e.program, e.program);
}

// --cabrillo and --adif: no terminal; the log goes to FILE or the standard
// output, every message to the standard error.
int submission_main(const Edition& edition, SubmissionFormat format, const std::string& file) {
  HeadlessPlatform platform(".");
  const SubmissionRun run = run_submission(platform, edition, format, file, VORAK_VERSION);
  for (const std::string& message : run.messages) std::fprintf(stderr, "%s: %s\n", edition.program, message.c_str());
  if (run.status != 0 || !file.empty()) return run.status;
  if (std::fwrite(run.text.data(), 1, run.text.size(), stdout) != run.text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", edition.program, std::strerror(errno));
    return 1;
  }
  return 0;
}

int usage_error(const Edition& edition, const char* message, const char* argument) {
  std::fprintf(stderr, "%s: %s '%s'\n", edition.program, message, argument);
  print_usage(edition, stderr);
  return 2;
}

}  // namespace

int command_line_main(const Edition& edition, int argc, char** argv) {
  const std::string option = argv[1];
  if (argc == 2 && option == "--help") {
    print_help(edition, stdout);
    return 0;
  }
  if (argc == 2 && option == "--version") {
    std::printf("%s %s\n", edition.program, VORAK_VERSION);
    return 0;
  }
  if (option == "--cabrillo" || option == "--adif") {
    if (argc > 3) return usage_error(edition, "too many arguments after", argv[1]);
    // "-" is the standard output; other names beginning with '-' are options
    // that do not go here.
    std::string file = argc == 3 ? argv[2] : "";
    if (file == "-") file.clear();
    if (argc == 3 && (argv[2][0] == '\0' || (argv[2][0] == '-' && argv[2][1] != '\0')))
      return usage_error(edition, "not a file name", argv[2]);
    return submission_main(edition, option == "--adif" ? SubmissionFormat::kAdif : SubmissionFormat::kCabrillo, file);
  }
  return usage_error(edition, "unknown argument", argv[1]);
}
