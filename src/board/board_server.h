// The board's web server, through libmicrohttpd: the page's files, the
// board's state as JSON (/state) and the same state as server-sent events
// (/events), each new state once to every page open. Only GET and HEAD are
// answered; nothing a request says changes anything.
//
// One thread of the library serves every connection. A page waiting for
// news costs no thread and no wake-up: its connection is suspended until a
// new state (or the keep-alive beat) resumes it, and a page that went away
// is let go at the next write.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "base/why.h"

struct MHD_Daemon;

class BoardServer {
 public:
  BoardServer() = default;
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Listens on the address (an IPv4 or IPv6 literal) and port; ok, or why not.
  Why start(const std::string& address, int port);
  // The port it listens on (the one picked, for port 0).
  int port() const { return port_; }
  // A new state for every page: the JSON text.
  void publish(std::string json);
  // A comment line to every event stream, so that a browser and the proxies
  // between keep the stream open and a gone one is noticed.
  void beat();
  // Event streams open now.
  size_t streams() const;

  struct Stream;  // one page's event stream

 private:
  friend struct BoardServerCalls;  // the library's callbacks
  void resume_all_locked();

  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::shared_ptr<const std::string> state_ = std::make_shared<const std::string>("{}");
  uint64_t version_ = 0;
  uint64_t beats_ = 0;
  bool stopping_ = false;
  std::set<Stream*> streams_;    // open event streams
  std::set<Stream*> suspended_;  // those waiting for news
};
