// A watcher of the club log: follows the hub's stream from its start and
// asks which positions answer to their names, and does nothing else. It
// claims no name, makes no stream, publishes nothing to the log: what it
// needs of the hub is to read the stream (an ordered consumer) and to send
// requests on the presence subjects, so a read-only secret serves.
//
// One worker thread connects, subscribes and asks; the library's threads
// keep the connection (reconnecting without end) and receive. What arrives
// waits in the inbox, and the wake signal tells the program.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/hub/hub_link.h"
#include "platform/wake_signal.h"

struct WatcherStatus {
  bool reached = false;             // connected and following the stream
  int64_t unheard_since = 0;        // while not reached: when the hub was last heard (or the start), s since 1970
  std::string server;               // the hub reached, or last reached
  std::string reason;               // the last trouble in words; empty while all is well
  std::set<std::string> answering;  // the watched positions that answered at the last asking
  bool asked = false;               // answering is known
  uint64_t received_through = 0;
};

class NatsClubWatcher {
 public:
  // `wake` is raised whenever news arrives; it must outlive the watcher.
  NatsClubWatcher(HubConfig config, WakeSignal& wake);
  ~NatsClubWatcher();
  NatsClubWatcher(const NatsClubWatcher&) = delete;
  NatsClubWatcher& operator=(const NatsClubWatcher&) = delete;

  void start();
  // The positions' names to ask about from now on.
  void watch(const std::set<std::string>& names);
  // What arrived since the last take: the stream's messages in order, and
  // whether status() changed.
  HubNews take_news();
  WatcherStatus status() const;

 private:
  struct Core;
  Core* core_;  // kept, not freed, if the library never let go of it
};
