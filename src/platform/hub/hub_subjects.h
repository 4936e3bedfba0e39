// The names the link uses on the hub. The club log is the stream's subjects
// ROOT.log.>; presence lives beside it on ROOT.presence.>, outside the
// stream. A position's name stands in a subject as hex, so any name is one
// safe subject token.
#pragma once

#include <string>

// A subject below ROOT.log.: dot-separated tokens of letters, digits, '-' and
// '_', at most 200 bytes.
bool valid_subject_tail(const std::string& tail);
// A change's identity: 1 to 128 printable ASCII characters without blanks.
bool valid_change_id(const std::string& id);
// A position's name: 1 to 64 bytes, no line end.
bool valid_position_name(const std::string& name);

std::string log_subject(const std::string& root, const std::string& tail);
std::string log_subjects(const std::string& root);  // ROOT.log.>
// The part after ROOT.log., or empty when `subject` is not in the log.
std::string log_tail(const std::string& root, const std::string& subject);

std::string presence_name_subject(const std::string& root, const std::string& name);
std::string presence_roll_subject(const std::string& root);
std::string presence_news_subject(const std::string& root);

std::string hex_token(const std::string& bytes);

// The inboxes of a position's connection: _INBOX_VORAK.NAME (its name in hex), so
// that a club's own hub can let each position hear its own replies only.
std::string inbox_prefix(const std::string& position);
