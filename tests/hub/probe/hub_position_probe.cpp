// One position on a hub, in a process of its own, for tests that kill it:
//   hub_position_probe URL POSITION
// prints "ready" once the link holds the name (or "in use") and then waits
// until it is killed or its input ends.
#include <unistd.h>

#include <cstdio>

#include "support/hub_link_probe.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hub_position_probe URL POSITION\n");
    return 2;
  }
  LinkProbe probe(test_hub_config({argv[1]}, argv[2]));
  bool settled = probe.wait_for([&] { return probe.status().ready || probe.status().name_in_use; });
  std::printf("%s\n", !settled ? "no hub" : probe.status().ready ? "ready" : "in use");
  std::fflush(stdout);
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
