// A program the tests start and stop by its process id: its standard input
// and output through pipes when asked, its standard error to /dev/null
// unless a file is named.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv;  // argv[0] is the program's path
    bool pipes = false;             // standard input and output through pipes
    std::string error_file;         // where its standard error goes; "" for /dev/null
  };

  explicit ChildProcess(const Options& options);
  // Kills it (SIGKILL) and reaps it, if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Still running (not yet reaped).
  bool running();
  // SIGKILL by its pid, and waits for its end.
  void kill_and_reap();
  // One line of its standard output, without the newline; "" when none came
  // within the time.
  std::string read_line(int timeout_ms);
  // Writes to its standard input; false when it is gone.
  bool write_text(const std::string& text);

  // Runs a program to its end; its exit status, or -1 when it did not end
  // within the time (it is killed then).
  static int run(const std::vector<std::string>& argv, int timeout_ms);

 private:
  pid_t pid_ = -1;
  int input_ = -1;       // its standard input
  int output_ = -1;      // its standard output
  std::string pending_;  // read but not yet a whole line
};

// A TCP port of 127.0.0.1 that nothing used a moment ago; 0 when none.
int free_loopback_port();
// A TCP connection to 127.0.0.1:port, its descriptor; -1 when none is made.
int connect_loopback(int port);
// Whether something accepts connections on 127.0.0.1:port now.
bool loopback_port_answers(int port);
// Whether the process itself listens on the TCP port (IPv4 or IPv6): a
// port that answers may be held by another program that took it first.
bool process_listens_on(pid_t pid, int port);
