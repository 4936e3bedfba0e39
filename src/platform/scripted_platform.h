// The test double of the platform: keys from a script, a local wall clock the
// test sets and advances, files in a folder of the test's (or in memory),
// memory and a printer that can be made to fail. When the script is used up
// the input ends, so no run can hang.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/folder_files.h"
#include "platform/platform.h"

class ScriptedPlatform : public Platform {
 public:
  // The files of a folder of the test's.
  explicit ScriptedPlatform(std::string folder);
  // Files of the test's own, such as a folder in memory; they must outlive
  // the platform.
  explicit ScriptedPlatform(Files& files);

  // The script, in order.
  ScriptedPlatform& keys(const std::string& bytes);  // raw key bytes
  ScriptedPlatform& key(uint8_t byte) { return keys(std::string(1, static_cast<char>(byte))); }
  ScriptedPlatform& alt(char letter);             // Alt-letter or Alt-1
  ScriptedPlatform& extended(uint8_t scan_code);  // 0 and a scan code
  ScriptedPlatform& enter() { return key(13); }
  ScriptedPlatform& wait_seconds(int seconds);           // the clock moves on, one second a step
  ScriptedPlatform& then(std::function<void()> action);  // runs while the program waits for a key
  bool script_done() const { return script_.empty(); }
  size_t keys_left() const;

  // The local wall clock, as seconds since 1970 read as if they were UTC.
  void set_local_time(int year, int month, int day, int hour, int minute, int second);
  void set_local_seconds(int64_t seconds) {
    local_seconds_ = seconds;
    local_millis_ = 0;
  }
  int64_t local_seconds() const { return local_seconds_; }
  void advance_millis(int64_t milliseconds);
  int64_t paused_millis() const { return paused_millis_; }

  // Memory: after `count` more blocks (a contact each), obtain_block() gives null.
  void limit_blocks(int count) { blocks_left_ = count; }
  void unlimit_blocks() { blocks_left_ = -1; }
  int blocks_in_use() const { return blocks_in_use_; }

  // Files: a fault gives an errno for an operation ("write", "append",
  // "rename", "remove", "read"; "list" of the folder, with an empty name) on
  // a name, or 0 to let it through; "write" also stands for write_output().
  using Fault = std::function<int(const std::string& operation, const std::string& name)>;
  void set_fault(Fault fault) { fault_ = std::move(fault); }
  // The folder of the first constructor, without the faults.
  FolderFiles& folder_files() { return folder_; }
  void set_rescue_folder(std::string folder) { rescue_folder_ = std::move(folder); }

  // Printer: whether it opens, whether its writes fail, and what it printed.
  void set_printer(bool opens, bool writes_fail = false) {
    printer_opens_ = opens;
    printer_writes_fail_ = writes_fail;
  }
  const std::string& printed() const { return printed_; }

  int presents() const { return presents_; }
  // At each key read while the screen has a spare row: how often that was,
  // and how often the row showed something (the first such row's text).
  int spare_row_checks() const { return spare_row_checks_; }
  int spare_row_shown() const { return spare_row_shown_; }
  const std::string& spare_row_first_shown() const { return spare_row_first_shown_; }

  // Platform.
  void present() override { ++presents_; }
  bool key_waiting() override;
  int read_key() override;
  StopReason stop_reason() const override { return stop_reason_; }
  int64_t calendar_time(const ZoneRule& rule) override;
  int32_t ticks_of_day(const ZoneRule& rule) override;
  void pause_ms(int milliseconds) override;
  void* obtain_block(size_t size) override;
  void release_block(void* block) override;
  Files& files() override { return scripted_files_; }
  std::string rescue_folder() override { return rescue_folder_; }
  std::unique_ptr<PrinterStream> open_printer() override;

 private:
  // The files with the script's faults: each operation but exists() asks
  // the fault first.
  class ScriptedFiles : public Files {
   public:
    explicit ScriptedFiles(ScriptedPlatform& owner) : owner_(owner) {}
    bool exists(const std::string& name) override;
    FileStatus read(const std::string& name, std::vector<uint8_t>& bytes, size_t most = SIZE_MAX) override;
    FileStatus write(const std::string& name, const std::vector<uint8_t>& bytes) override;
    FileStatus append(const std::string& name, const std::vector<uint8_t>& bytes) override;
    FileStatus rename(const std::string& from, const std::string& to) override;
    FileStatus remove(const std::string& name) override;
    FileStatus names(std::vector<std::string>& out) override;
    FileStatus make_folder(const std::string& name) override;
    FileStatus write_output(const std::string& path, const std::vector<uint8_t>& bytes) override;

   private:
    ScriptedPlatform& owner_;
  };

  struct Step {
    enum Kind { kKey, kSecond, kAction } kind;
    uint8_t byte = 0;
    std::function<void()> action;
  };
  int fault(const std::string& operation, const std::string& name) const {
    return fault_ ? fault_(operation, name) : 0;
  }

  std::deque<Step> script_;
  StopReason stop_reason_ = StopReason::kNone;
  int64_t local_seconds_ = 0;
  int64_t local_millis_ = 0;
  int64_t paused_millis_ = 0;
  int blocks_left_ = -1;
  int blocks_in_use_ = 0;
  FolderFiles folder_;
  Files& inner_files_;  // folder_, or the test's own
  ScriptedFiles scripted_files_{*this};
  Fault fault_;
  std::string rescue_folder_;
  bool printer_opens_ = true;
  bool printer_writes_fail_ = false;
  std::string printed_;
  int presents_ = 0;
  int spare_row_checks_ = 0;
  int spare_row_shown_ = 0;
  std::string spare_row_first_shown_;
};
