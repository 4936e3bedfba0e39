#include "platform/hub/hub_subjects.h"

#include <cctype>

#include "base/hex_text.h"

namespace {

bool token_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

}  // namespace

bool valid_subject_tail(const std::string& tail) {
  if (tail.empty() || tail.size() > 200) return false;
  bool token_begins = true;
  for (char c : tail) {
    if (c == '.') {
      if (token_begins) return false;
      token_begins = true;
    } else if (token_character(c)) {
      token_begins = false;
    } else {
      return false;
    }
  }
  return !token_begins;
}

bool valid_change_id(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (unsigned char c : id) {
    if (c <= ' ' || c >= 0x7f) return false;
  }
  return true;
}

bool valid_position_name(const std::string& name) {
  return !name.empty() && name.size() <= 64 && name.find_first_of("\r\n") == std::string::npos;
}

std::string log_subject(const std::string& root, const std::string& tail) { return root + ".log." + tail; }

std::string log_subjects(const std::string& root) { return root + ".log.>"; }

std::string log_tail(const std::string& root, const std::string& subject) {
  std::string prefix = root + ".log.";
  if (subject.size() <= prefix.size() || subject.compare(0, prefix.size(), prefix) != 0) return "";
  return subject.substr(prefix.size());
}

std::string presence_name_subject(const std::string& root, const std::string& name) {
  return root + ".presence.name." + hex_token(name);
}

std::string presence_roll_subject(const std::string& root) { return root + ".presence.roll"; }

std::string presence_news_subject(const std::string& root) { return root + ".presence.news"; }

std::string inbox_prefix(const std::string& position) { return "_INBOX_VORAK." + hex_token(position); }

std::string hex_token(const std::string& bytes) { return hex_text(bytes); }
