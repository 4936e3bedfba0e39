// The words for what went wrong with a file.
#pragma once

#include <string>

// The program's own reason beside the errno values: a link, FIFO, device or
// socket where one of the program's files belongs.
constexpr int kNotRegularFile = -1;

// The words for an errno value (or kNotRegularFile).
std::string error_text(int error);
// The program's words for a failed file operation with the reason, such as
// "unable to open out file fd20CW.log: No space left on device"; no name and
// no reason (0) leave their part out.
std::string file_error_text(const std::string& words, const std::string& name, int error);
