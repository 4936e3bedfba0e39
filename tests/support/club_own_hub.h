// A club's own hub for tests and benchmarks, as a club makes it: the
// program's --club-setup in a temporary folder for the named positions, on a
// free port of 127.0.0.1, and --club-hub running it (which makes the stream
// under the admin identity). Stopped by its process id.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/child_process.h"
#include "support/temp_folder.h"

class ClubOwnHub {
 public:
  // Sets it up with `program` (a path to vorak or qvorak) for the positions
  // NAME[,NAME...] and waits until it runs; throws when it does not.
  ClubOwnHub(const std::string& program, const std::string& positions);
  // SIGTERM to the program, which hands it on to the hub; both end.
  ~ClubOwnHub();
  ClubOwnHub(const ClubOwnHub&) = delete;
  ClubOwnHub& operator=(const ClubOwnHub&) = delete;

  std::string url() const { return "nats://127.0.0.1:" + std::to_string(port_); }
  // The secret file of a position, "board" or "admin".
  std::string secret(const std::string& name) const { return folder_.file(name + ".secret"); }
  const std::string& said() const { return said_; }  // what --club-setup printed
  const TempFolder& folder() const { return folder_; }
  void freeze();    // SIGSTOP to nats-server
  void kill_now();  // SIGKILL to nats-server
  // SIGTERM to the program and the hub, waiting until both ended.
  void stop();
  void wipe_store();  // the club log's store removed; only while stopped
  // --club-hub on the same folder again (the same port); throws when it does not run.
  void restart();

 private:
  // --club-hub on the folder; false when its port was taken meanwhile.
  bool run();

  std::string program_;
  TempFolder folder_;
  int port_;
  std::string said_;
  pid_t server_ = -1;  // nats-server, as --club-hub names it
  std::unique_ptr<ChildProcess> runner_;
};
