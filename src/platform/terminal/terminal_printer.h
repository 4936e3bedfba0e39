// The printer of the terminal program: a device or file the operator names,
// or the system's print spooler.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

// Whether a name in the program's folder is one of the program's own files.
using FileNameRule = std::function<bool(const std::string& name)>;

// Opens the device or file at `path` for appending, so that a printout
// follows the one before. Null when it cannot be opened, and when it is one
// of the files of `folder` that `own_file` names: by its name in that folder
// (made yet or not), or the same file by any other path, link or name.
std::unique_ptr<PrinterStream> open_printer_file(const std::string& path, const std::string& folder = ".",
                                                 const FileNameRule& own_file = nullptr);
// Starts the spooler `lp -s` (found on PATH, run without a shell) with a
// pipe to its standard input. Null when it cannot be started. close() is
// true only when lp took everything and ended with status 0.
std::unique_ptr<PrinterStream> open_printer_spooler();
