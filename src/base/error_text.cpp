#include "base/error_text.h"

#include <cstring>

std::string error_text(int error) {
  if (error == kNotRegularFile) return "not a regular file";
  return std::strerror(error);
}

std::string file_error_text(const std::string& words, const std::string& name, int error) {
  std::string text = words;
  if (!name.empty()) text += " " + name;
  if (error != 0) text += ": " + error_text(error);
  return text;
}
