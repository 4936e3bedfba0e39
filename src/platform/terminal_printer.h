// The printer of the terminal program: a device or file the operator names,
// or the system's print spooler.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

// Opens the device or file at `path` for writing; a regular file is emptied
// first. Null when it cannot be opened.
std::unique_ptr<PrinterStream> open_printer_file(const std::string& path);
// Starts the spooler `lp -s` (found on PATH, run without a shell) with a
// pipe to its standard input. Null when it cannot be started. close() is
// true only when lp took everything and ended with status 0.
std::unique_ptr<PrinterStream> open_printer_spooler();
