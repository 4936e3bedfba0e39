#include "board/json_text.h"

#include <cstdio>

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void JsonOut::begin(const char* key) {
  if (!first_) out_ += ',';
  first_ = false;
  if (key != nullptr) out_ += json_string(key) + ':';
}

JsonOut& JsonOut::open_object(const char* key) {
  begin(key);
  out_ += '{';
  first_ = true;
  return *this;
}

JsonOut& JsonOut::close_object() {
  out_ += '}';
  first_ = false;
  return *this;
}

JsonOut& JsonOut::open_array(const char* key) {
  begin(key);
  out_ += '[';
  first_ = true;
  return *this;
}

JsonOut& JsonOut::close_array() {
  out_ += ']';
  first_ = false;
  return *this;
}

JsonOut& JsonOut::text(const char* key, const std::string& value) {
  begin(key);
  out_ += json_string(value);
  return *this;
}

JsonOut& JsonOut::number(const char* key, int64_t value) {
  begin(key);
  out_ += std::to_string(value);
  return *this;
}

JsonOut& JsonOut::boolean(const char* key, bool value) {
  begin(key);
  out_ += value ? "true" : "false";
  return *this;
}
