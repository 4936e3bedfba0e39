#include "entry/command_line_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "domain/reports/submission.h"
#include "entry/club_setup.h"
#include "entry/submission_arguments.h"
#include "platform/headless_platform.h"

#ifndef VORAK_VERSION
#define VORAK_VERSION "1.1"
#endif

namespace {

void print_usage(const Edition& e, FILE* out) {
  std::fprintf(out,
               "Usage: %s [--rig MODEL [--rig-port PORT] | --rigctld HOST:PORT]\n"
               "       %s --hub URL[,URL...] [--hub-secret FILE] [--position NAME]\n"
               "             [--hub-ca FILE]\n"
               "       %s --gota CALL [--hub URL[,URL...] ...]\n"
               "       %s --cabrillo [FILE] [--club-file FILE] [--set KEY=VALUE]...\n"
               "             [--allow-default-call]\n"
               "       %s --adif [FILE] [--allow-default-call]\n"
               "       %s --club-setup DIR --positions NAME[,NAME...] [--listen ADDRESS:PORT]\n"
               "       %s --club-hub DIR\n"
               "       %s --help | --version\n",
               e.program, e.program, e.program, e.program, e.program, e.program, e.program, e.program);
}

void print_help(const Edition& e, FILE* out) {
  print_usage(e, out);
  std::fprintf(out,
               "\n"
               "%s, a Field Day contest logger for the terminal (%s).\n"
               "Run it in the folder that holds the logs: it reads and\n"
               "writes vorak.cfg and the logs fdBANDMODE.log there. It needs a terminal of\n"
               "at least 80 x 24. Alt-Q quits and saves.\n"
               "\n"
               "  --hub URL[,URL...] one position of a club log on the hub nats://HOST:PORT\n"
               "                     (tls://HOST:PORT with a certificate; a cluster's hubs\n"
               "                     separated by commas)\n"
               "  --hub-secret FILE  the hub's secret: the first line of FILE (chmod 600), the\n"
               "                     club's token or this position's NAME:PASSWORD\n"
               "  --position NAME    this position's name on the hub (default: the host name)\n"
               "  --hub-ca FILE      the certificates a tls:// hub's must be signed by\n"
               "  --gota CALL        be the club's GOTA station, under its own CALL: its\n"
               "                     settings and logs are in the folder gota/ of this one\n"
               "                     (with --hub, the club log's files are in this one)\n"
               "  --rig MODEL        follow the radio of this Hamlib model number ('rigctl\n"
               "                     -l' lists them): between contacts the log in use\n"
               "                     becomes that of the radio's band and mode\n"
               "  --rig-port PORT    the radio's serial device (/dev/ttyUSB0) or HOST:PORT\n"
               "  --rigctld HOST:PORT  follow the radio behind a rigctld (model 2)\n"
               "  --cabrillo [FILE]  write all contacts of the folder's logs as one Cabrillo\n"
               "                     3.0 log for submission, to FILE or the standard output;\n"
               "                     who we are comes from vorak.club in the folder\n"
               "  --club-file FILE   read that club file in place of vorak.club\n"
               "  --set KEY=VALUE    a line of the club file, in place of its lines of KEY\n"
               "  --adif [FILE]      the same contacts as ADIF 3.1.4\n"
               "  --allow-default-call  write the log even though the station's call is\n"
               "                     still N0CAL (set it with Alt-1; refused otherwise)\n"
               "  --club-setup DIR   set up the club's own hub in DIR: hub.conf, a secret\n"
               "                     file for each position of --positions NAME[,NAME...]\n"
               "                     and board.secret for tools that only watch; --listen\n"
               "                     ADDRESS:PORT (default 0.0.0.0:4222). Run again, it\n"
               "                     keeps the secrets and adds the positions named anew\n"
               "  --club-hub DIR     run the hub that --club-setup set up in DIR\n"
               "  --help             this text\n"
               "  --version          the program and its version\n"
               "\n"
               "Environment:\n"
               "  VORAK_PRINTER  device or file the printed log goes to (default: lp)\n"
               "  VORAK_HUB, VORAK_HUB_SECRET_FILE, VORAK_POSITION, VORAK_HUB_CA_FILE\n"
               "                 as --hub, --hub-secret, --position, --hub-ca when the\n"
               "                 command line names none\n"
               "  VORAK_GOTA     as --gota when the command line names none\n"
               "  VORAK_RIG, VORAK_RIG_PORT  the rig's model and port, when --rig and\n"
               "                 --rig-port are not given\n"
               "\n"
               "See %s(1).\n",
               e.title, e.program, e.program);
}

// --cabrillo and --adif: no terminal; the log goes to FILE or the standard
// output, every message to the standard error.
int submission_main(const Edition& edition, const SubmissionArguments& args) {
  HeadlessPlatform platform(".");
  const std::string& file = args.file;
  const SubmissionRun run =
      run_submission(platform, edition, args.format, file, VORAK_VERSION, args.club, args.allow_default_call);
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
  for (int i = 1; i < argc; ++i) {
    const std::string given = argv[i];
    if (given == "--club-setup" || given.compare(0, 13, "--club-setup=") == 0)
      return club_setup_main(edition, argc, argv);
    if (given == "--club-hub" || given.compare(0, 11, "--club-hub=") == 0) return club_hub_main(edition, argc, argv);
  }
  if (option == "--cabrillo" || option == "--adif") {
    const SubmissionArguments args = parse_submission_arguments(argc, argv);
    if (!args.ok()) return usage_error(edition, args.why.reason.c_str(), args.argument.c_str());
    return submission_main(edition, args);
  }
  return usage_error(edition, "unknown argument", argv[1]);
}
