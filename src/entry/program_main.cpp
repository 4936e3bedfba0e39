#include "entry/program_main.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "entry/startup.h"
#include "platform/terminal_platform.h"
#include "state.h"

#ifndef VORAK_VERSION
#define VORAK_VERSION "1.1"
#endif

static void print_help(const Edition& e, FILE* out) {
  std::fprintf(out,
               "Usage: %s\n"
               "       %s --help | --version\n"
               "\n"
               "%s, a Field Day contest logger for the terminal (%s).\n"
               "Run it without arguments in the folder that holds the logs: it reads and\n"
               "writes vorak.cfg and the logs fdBANDMODE.log there. It needs a terminal of\n"
               "at least 80 x 25. Alt-Q quits and saves.\n"
               "\n"
               "Environment:\n"
               "  VORAK_PRINTER  device or file the printed log goes to (default: lp)\n",
               e.program, e.program, e.title, e.program);
}

int program_main(const Edition& edition, int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      print_help(edition, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("%s %s\n", edition.program, VORAK_VERSION);
      return 0;
    }
    std::fprintf(stderr, "%s: unknown argument '%s'\n", edition.program, argv[1]);
    std::fprintf(stderr, "Usage: %s [--help | --version]\n", edition.program);
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal: standard input and output must be a terminal\n", edition.program);
    return 1;
  }
  TerminalPlatform platform(".", edition.program);
  std::string error;
  if (!platform.start(error)) {
    std::fprintf(stderr, "%s: %s\n", edition.program, error.c_str());
    return 1;
  }
  Flow flow;
  {
    State s(platform, edition);
    flow = MAIN(s);
  }
  platform.finish();
  (void)flow;
  return 0;
}
