// The club's stream told one message a line, for the story of a failed
// schedule: what each position and the hubs made of the changes is held
// against what the stream holds, in its order.
#pragma once

#include <string>

// Each message of `stream` at the hub of `url`, from its first: its
// sequence, its subject, and the change it carries (its kind, its maker's
// instance and counter, the contact's call, class and section); a line
// saying why when the hub does not answer.
std::string stream_story(const std::string& url, const std::string& stream);
