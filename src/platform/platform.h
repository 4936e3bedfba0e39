// What the program needs of the machine it runs on: the text screen, the
// keyboard, the clock, files, memory for the lists and the printer. Three
// implementations: the terminal (terminal/terminal_platform.h), the scripted
// test double (scripted_platform.h) and the headless platform of the command
// line (headless_platform.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/zone_rule.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/wake_signal.h"

// read_key() gives this when no key will ever come again.
constexpr int kInputEnded = -1;

// Why the input ended.
enum class StopReason {
  kNone,
  kScriptEnded,  // the test double's script is used up
  kHangup,       // the terminal went away (SIGHUP, end of input)
  kTerminate,    // SIGTERM or SIGINT from outside
  kQuitKey,      // a quit key while the terminal was too small to show the screen
};

// An open printer. write() gives false when the device did not take the text.
class PrinterStream {
 public:
  virtual ~PrinterStream() = default;
  virtual bool write(const char* text, size_t length) = 0;
  // Gives true when the last output reached the device and it closed cleanly.
  virtual bool close() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The screen.
  Console& console() { return console_; }
  // Shows what was written to the screen; the platform also does this itself
  // before every wait.
  virtual void present() {}

  // Keyboard. key_waiting() does not remove the key; it may block until a key
  // arrives, the clock's next second is due or the wake signal is raised. It
  // is true once the input has ended, and read_key() then gives kInputEnded.
  virtual bool key_waiting() = 0;
  virtual int read_key() = 0;
  virtual StopReason stop_reason() const = 0;

  // Clock: seconds since 1970-01-01 00:00 UTC; the tick count of the day of
  // the local clock (1573040 ticks a day); a pause.
  virtual int64_t calendar_time(const ZoneRule& rule) = 0;
  virtual int32_t ticks_of_day(const ZoneRule& rule) = 0;
  virtual void pause_ms(int milliseconds) = 0;

  // Memory for the records of the program's lists, one block each.
  // obtain_block() gives null when there is none; release_block() takes null.
  virtual void* obtain_block(size_t size);
  virtual void release_block(void* block);

  // The files of the program's folder.
  virtual Files& files() = 0;
  // A folder outside the program's folder where a log can be rescued when the
  // program's folder cannot be written; empty when there is none.
  virtual std::string rescue_folder() { return {}; }

  // The printer; null when it cannot be opened.
  virtual std::unique_ptr<PrinterStream> open_printer() = 0;

  // Raised by threads that work beside the key path (the hub's, the rig's):
  // it ends a key wait early, without a key, so the program takes what they
  // brought.
  WakeSignal& wake() { return wake_; }

 private:
  Console console_;
  WakeSignal wake_;
};
