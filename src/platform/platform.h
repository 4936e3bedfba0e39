// What the program needs of the machine it runs on: the text screen, the
// keyboard, the clock, files, memory for the lists and the printer. Two
// implementations: the terminal (terminal_platform.h) and the scripted test
// double (scripted_platform.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/zone_rule.h"
#include "platform/console.h"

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

// Outcome of a file operation; error is an errno value (or kNotRegularFile)
// when ok is false.
struct FileStatus {
  bool ok = true;
  int error = 0;
  static FileStatus success() { return {}; }
  static FileStatus failure(int err) { return {false, err}; }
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
  // arrives or the clock's next second is due. It is true once the input has
  // ended, and read_key() then gives kInputEnded.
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

  // Files of the program's folder, by name. Links are never followed, and
  // only regular files are read or appended to (kNotRegularFile).
  // Whether anything stands at the name.
  virtual bool file_exists(const std::string& name) = 0;
  // Reads the whole file, or its first `most` bytes. A missing file fails
  // with ENOENT, no memory for it with ENOMEM.
  virtual FileStatus read_file(const std::string& name, std::vector<uint8_t>& bytes, size_t most = SIZE_MAX) = 0;
  // Replaces the file whole: a temporary file in the same folder, every write
  // checked, synced, then renamed over the old one. On failure the old file
  // stays as it was.
  virtual FileStatus write_file(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  // Appends and syncs.
  virtual FileStatus append_file(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  virtual FileStatus rename_file(const std::string& from, const std::string& to) = 0;
  virtual FileStatus remove_file(const std::string& name) = 0;
  // The names of the entries of the program's folder, in no order.
  virtual FileStatus folder_names(std::vector<std::string>& names) = 0;
  // A file the operator named: a device or FIFO is written straight through,
  // a regular file replaced as by write_file (beside the file a link leads to).
  virtual FileStatus write_output(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
  // A folder outside the program's folder where a log can be rescued when the
  // program's folder cannot be written; empty when there is none.
  virtual std::string rescue_folder() { return {}; }

  // The printer; null when it cannot be opened.
  virtual std::unique_ptr<PrinterStream> open_printer() = 0;

 private:
  Console console_;
};
