// A page in a real headless chromium for the board's tests and benchmarks,
// through tests/board/page_driver.py (chromedriver and python3-selenium).
// The driver runs in a process group of its own with its chromedriver and
// chromium, which a guard of the driver ends once the driver is gone, so
// that no browser outlives its test.
#pragma once

#include <string>

#include "support/child_process.h"

class BrowserPage {
 public:
  BrowserPage() : driver_({{"/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/board/page_driver.py"}, true, ""}) {}
  ~BrowserPage() {
    // A clean end, the browser's profile removed.
    if (driver_.write_text("quit\n")) driver_.read_line(kPatienceMs);
  }
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // Whether the browser started.
  bool ready() { return driver_.read_line(kPatienceMs) == "ready"; }
  // A command of the driver and its answer.
  std::string ask(const std::string& command) {
    if (!driver_.write_text(command + "\n")) return "gone";
    return driver_.read_line(kPatienceMs);
  }
  // Waits until the expression (JavaScript) is truthy; "ok VALUE" or "timeout VALUE".
  std::string wait(const std::string& expression) { return ask("wait " + expression); }
  std::string js(const std::string& expression) { return ask("js " + expression); }

 private:
  static constexpr int kPatienceMs = 60000;  // for a browser to start on a loaded machine
  ChildProcess driver_;
};
