#include "platform/scripted_platform.h"

#include <cerrno>

#include "base/calendar.h"
#include "base/zone_rule.h"
#include "platform/keys.h"

ScriptedPlatform::ScriptedPlatform(std::string folder) : folder_(std::move(folder)), inner_files_(folder_) {
  set_local_time(2026, 6, 27, 14, 0, 0);
}

ScriptedPlatform::ScriptedPlatform(Files& files) : folder_(""), inner_files_(files) {
  set_local_time(2026, 6, 27, 14, 0, 0);
}

ScriptedPlatform& ScriptedPlatform::keys(const std::string& bytes) {
  for (char c : bytes) script_.push_back(Step{Step::kKey, static_cast<uint8_t>(c), {}});
  return *this;
}

ScriptedPlatform& ScriptedPlatform::alt(char letter) { return extended(alt_scan_code(letter)); }

ScriptedPlatform& ScriptedPlatform::extended(uint8_t scan_code) {
  key(0);
  return key(scan_code);
}

ScriptedPlatform& ScriptedPlatform::wait_seconds(int seconds) {
  for (int i = 0; i < seconds; ++i) script_.push_back(Step{Step::kSecond, 0, {}});
  return *this;
}

ScriptedPlatform& ScriptedPlatform::then(std::function<void()> action) {
  script_.push_back(Step{Step::kAction, 0, std::move(action)});
  return *this;
}

size_t ScriptedPlatform::keys_left() const {
  size_t count = 0;
  for (const Step& step : script_) count += step.kind == Step::kKey;
  return count;
}

void ScriptedPlatform::set_local_time(int year, int month, int day, int hour, int minute, int second) {
  set_local_seconds(seconds_of(year, month, day, hour, minute, second));
}

void ScriptedPlatform::advance_millis(int64_t milliseconds) {
  local_millis_ += milliseconds;
  local_seconds_ += local_millis_ / 1000;
  local_millis_ %= 1000;
}

// A waiting step of the script (a second passing, an action) is taken here,
// so the program sees no key and runs its clock once before the next step.
bool ScriptedPlatform::key_waiting() {
  if (script_.empty()) return true;
  Step& step = script_.front();
  if (step.kind == Step::kKey) return true;
  Step taken = std::move(step);
  script_.pop_front();
  if (taken.kind == Step::kSecond)
    advance_millis(1000);
  else
    taken.action();
  return false;
}

int ScriptedPlatform::read_key() {
  while (!script_.empty() && script_.front().kind != Step::kKey) key_waiting();
  if (const int spare = console().spare_row()) {
    ++spare_row_checks_;
    if (!console().row_is_blank(spare) && spare_row_shown_++ == 0)
      for (int column = 1; column <= kScreenColumns; ++column)
        spare_row_first_shown_ += static_cast<char>(console().char_at(column, spare));
  }
  if (script_.empty()) {
    stop_reason_ = StopReason::kScriptEnded;
    return kInputEnded;
  }
  uint8_t byte = script_.front().byte;
  script_.pop_front();
  return byte;
}

int64_t ScriptedPlatform::calendar_time(const ZoneRule& rule) { return local_to_calendar(local_seconds_, rule); }

int32_t ScriptedPlatform::ticks_of_day(const ZoneRule&) { return ticks_of_local_day(local_seconds_); }

void ScriptedPlatform::pause_ms(int milliseconds) {
  paused_millis_ += milliseconds;
  advance_millis(milliseconds);
}

void* ScriptedPlatform::obtain_block(size_t size) {
  if (blocks_left_ == 0) return nullptr;
  if (blocks_left_ > 0) --blocks_left_;
  void* block = Platform::obtain_block(size);
  if (block != nullptr) ++blocks_in_use_;
  return block;
}

void ScriptedPlatform::release_block(void* block) {
  if (block != nullptr) --blocks_in_use_;
  Platform::release_block(block);
}

bool ScriptedPlatform::ScriptedFiles::exists(const std::string& name) { return owner_.inner_files_.exists(name); }

FileStatus ScriptedPlatform::ScriptedFiles::read(const std::string& name, std::vector<uint8_t>& bytes, size_t most) {
  if (int err = owner_.fault("read", name)) return FileStatus::failure(err);
  return owner_.inner_files_.read(name, bytes, most);
}

FileStatus ScriptedPlatform::ScriptedFiles::write(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (int err = owner_.fault("write", name)) return FileStatus::failure(err);
  return owner_.inner_files_.write(name, bytes);
}

FileStatus ScriptedPlatform::ScriptedFiles::append(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (int err = owner_.fault("append", name)) return FileStatus::failure(err);
  return owner_.inner_files_.append(name, bytes);
}

FileStatus ScriptedPlatform::ScriptedFiles::rename(const std::string& from, const std::string& to) {
  if (int err = owner_.fault("rename", from)) return FileStatus::failure(err);
  return owner_.inner_files_.rename(from, to);
}

FileStatus ScriptedPlatform::ScriptedFiles::remove(const std::string& name) {
  if (int err = owner_.fault("remove", name)) return FileStatus::failure(err);
  return owner_.inner_files_.remove(name);
}

FileStatus ScriptedPlatform::ScriptedFiles::names(std::vector<std::string>& out) {
  if (int err = owner_.fault("list", "")) return FileStatus::failure(err);
  return owner_.inner_files_.names(out);
}

FileStatus ScriptedPlatform::ScriptedFiles::make_folder(const std::string& name) {
  if (int err = owner_.fault("make_folder", name)) return FileStatus::failure(err);
  return owner_.inner_files_.make_folder(name);
}

FileStatus ScriptedPlatform::ScriptedFiles::write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (int err = owner_.fault("write", path)) return FileStatus::failure(err);
  return owner_.inner_files_.write_output(path, bytes);
}

namespace {

class MemoryPrinter : public PrinterStream {
 public:
  MemoryPrinter(std::string& out, bool fail) : out_(out), fail_(fail) {}
  bool write(const char* text, size_t length) override {
    if (fail_) return false;
    out_.append(text, length);
    return true;
  }
  bool close() override { return !fail_; }

 private:
  std::string& out_;
  bool fail_;
};

}  // namespace

std::unique_ptr<PrinterStream> ScriptedPlatform::open_printer() {
  if (!printer_opens_) return nullptr;
  return std::make_unique<MemoryPrinter>(printed_, printer_writes_fail_);
}
