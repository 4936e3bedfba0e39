// What the whole process shares of Hamlib.
#pragma once

#include <mutex>

// Makes Hamlib silent (its debug output goes to the standard error, which is
// the program's screen) before anything else of it is called. Once a process;
// from any thread.
void prepare_hamlib();

// Hamlib keeps a process-wide list of the open rigs without a lock of its
// own: opening, closing and cleaning up take this lock, one rig at a time.
std::mutex& hamlib_open_lock();
