// The signals of the terminal program. Hang-up, terminate and interrupt only
// raise a flag, which the key wait acts on; a change of the window size does
// the same. A crash signal puts the terminal back as it was found (reset
// strings prepared beforehand, the saved terminal settings) and then lets the
// signal take its course. The flags live in this file alone: a signal
// handler can reach nothing else.
#pragma once

#include <csignal>
#include <string>

#include "platform/platform.h"

namespace terminal_signals {

// Installs the handlers, ignores SIGPIPE (a printer pipe whose reader died
// makes a write fail instead), and keeps the terminal settings of
// `terminal_fd` for the crash handler. False when the settings cannot be read.
bool install(int terminal_fd);
// The bytes the crash handler writes to `output_fd` to put the terminal back
// (attributes off, cursor shown, keypad and alternate screen left).
void set_reset_bytes(int output_fd, const std::string& bytes);
// Puts back the handlers and the signal mask found by install().
void uninstall();

// The stop that a signal asked for, kNone while none came.
StopReason stop_requested();
// True once after the window size changed.
bool take_resize();

// Result of a wait that signals can cut short. kWoken: `wake_fd` became
// readable (another thread has something for the program).
enum class Wake { kReady, kTimeout, kSignal, kHangup, kWoken };
// Waits until `fd` can be read, `wake_fd` can be read, the timeout
// (nanoseconds) passes or one of the signals above comes; a signal that came
// just before is not missed. A descriptor < 0 is not waited on; with both
// < 0 it only sleeps.
Wake wait(int fd, long long timeout_ns, int wake_fd = -1);

}  // namespace terminal_signals
