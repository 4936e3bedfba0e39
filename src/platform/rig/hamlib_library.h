// What the whole process shares of Hamlib.
#pragma once

#include <mutex>

// Makes Hamlib silent (its debug output goes to the standard error, which is
// the program's screen) before anything else of it is called. Once a process;
// from any thread.
void prepare_hamlib();

// Hamlib's process-wide state has no lock of its own: the list of open rigs,
// and the buffers into which every call formats its debug messages even when
// none is printed. Every call of Hamlib takes this lock, so that two rigs (or
// a rig and the check of the command line) never call it at once. A link's
// thread holds it while Hamlib waits for the rig; the program's own thread
// takes it only to check the command line, before any link runs.
std::mutex& hamlib_lock();
