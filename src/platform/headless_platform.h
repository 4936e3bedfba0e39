// The platform of a run without a terminal (--cabrillo, --adif): the files
// of a folder and the system's clock, nothing else. No key ever comes, and
// the printer never opens.
#pragma once

#include <string>

#include "platform/folder_files.h"
#include "platform/platform.h"

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::string folder) : files_(std::move(folder)) {}

  bool key_waiting() override { return true; }
  int read_key() override { return kInputEnded; }
  StopReason stop_reason() const override { return StopReason::kHangup; }
  int64_t calendar_time(const ZoneRule& rule) override;
  int32_t ticks_of_day(const ZoneRule&) override { return 0; }
  void pause_ms(int) override {}
  Files& files() override { return files_; }
  std::unique_ptr<PrinterStream> open_printer() override { return nullptr; }

 private:
  FolderFiles files_;
};
