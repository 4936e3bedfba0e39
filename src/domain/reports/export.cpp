#include "domain/reports/export.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/text.h"
#include "domain/contacts/contact_list.h"

namespace {

// Appends one formatted write, turning each line feed into CR LF as a
// text-mode stream does.
void put_text_mode(std::vector<uint8_t>& out, const char* text) {
  for (; *text; ++text) {
    if (*text == '\n') out.push_back('\r');
    out.push_back(static_cast<uint8_t>(*text));
  }
}

// The member's text, never read past the member.
template <size_t Size>
std::string text_of(const char (&member)[Size]) {
  return member_text(member, Size);
}

// The four writes of one contact's line.
void put_contact_line(std::vector<uint8_t>& out, const LoggedContact& c) {
  char line[96];
  std::snprintf(line, sizeof line, "\"%.2d/%.2d\",", c.OUTMM, c.OUTDD);
  put_text_mode(out, line);
  std::snprintf(line, sizeof line, "\"%s\",\"%s\",", text_of(c.LOGGER).c_str(), text_of(c.OPERATOR).c_str());
  put_text_mode(out, line);
  std::snprintf(line, sizeof line, "\"%.2d:%.2d:%.2d\",", c.OUTHR, c.OUTMN, c.OUTSE);
  put_text_mode(out, line);
  std::snprintf(line, sizeof line, "\"%s\",\"%s\",\"%s\"\n", text_of(c.CALL).c_str(), text_of(c.CLASS).c_str(),
                text_of(c.SECTION).c_str());
  put_text_mode(out, line);
}

}  // namespace

std::vector<uint8_t> export_bytes(const ContactList& list) {
  std::vector<uint8_t> bytes;
  for (const LoggedContact* c = list.oldest; c != nullptr; c = c->newer) put_contact_line(bytes, *c);
  return bytes;
}

// The whole file is built in memory and handed to the platform in one
// crash-safe write, so a failed export leaves the old file as it was.
FileStatus write_export(Files& files, const std::string& name, const ContactList& list) {
  return files.write(name, export_bytes(list));
}
