// The platform on a Linux terminal, through ncursesw: the cell array shown
// with code page 437 glyphs and monochrome attributes, raw keys decoded to the
// program's key bytes, the system's UTC clock, files of the current folder,
// and the printer.
#pragma once

#include <string>

#include "base/why.h"
#include "platform/folder_files.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_printer.h"

class TerminalPlatform : public Platform {
 public:
  // program: the name shown in the message of a terminal that is too small;
  // own_file: the names of the program's files in `folder`, which the printer
  // may never be.
  explicit TerminalPlatform(std::string folder, std::string program = "vorak", FileNameRule own_file = nullptr);
  ~TerminalPlatform() override;

  // Takes over the terminal; ok, or why it cannot.
  Why start();
  // Gives the terminal back as it was. Safe to call more than once.
  void finish();

  void present() override;
  bool key_waiting() override;
  int read_key() override;
  StopReason stop_reason() const override;
  int64_t calendar_time(const ZoneRule& rule) override;
  int32_t ticks_of_day(const ZoneRule& rule) override;
  void pause_ms(int milliseconds) override;
  Files& files() override { return files_; }
  std::string rescue_folder() override;
  std::unique_ptr<PrinterStream> open_printer() override;

 private:
  bool take_input();

  struct Impl;
  Impl* impl_;
  FolderFiles files_;
  FileNameRule own_file_;
};
