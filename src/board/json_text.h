// JSON for the board's page, written by hand: every text goes through one
// escape, which also writes '<', '>' and '&' as \u escapes, so no text of
// the club log can close a tag or start markup wherever the JSON lands.
#pragma once

#include <cstdint>
#include <string>

// `text` as a JSON string, quotes included.
std::string json_string(const std::string& text);

// Appends members and values with their commas; the caller opens and closes.
class JsonOut {
 public:
  JsonOut& open_object(const char* key = nullptr);
  JsonOut& close_object();
  JsonOut& open_array(const char* key = nullptr);
  JsonOut& close_array();
  JsonOut& text(const char* key, const std::string& value);
  JsonOut& number(const char* key, int64_t value);
  JsonOut& boolean(const char* key, bool value);
  // Values of an array.
  JsonOut& text(const std::string& value) { return text(nullptr, value); }
  JsonOut& number(int64_t value) { return number(nullptr, value); }
  const std::string& str() const { return out_; }

 private:
  void begin(const char* key);
  std::string out_;
  bool first_ = true;  // no value yet in the object or array open now
};
