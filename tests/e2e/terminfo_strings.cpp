#include "e2e/terminfo_strings.h"

#include <fcntl.h>
#include <unistd.h>

// <term.h> names its capabilities as macros (columns, lines ...): kept to
// this file.
#include <curses.h>
#include <term.h>

namespace {

// Loads the entry as the current terminal for the duration of `use`.
template <typename Use>
bool with_entry(const std::string& term, Use use) {
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  TERMINAL* const before = cur_term;
  int error = 0;
  const bool loaded = setupterm(term.c_str(), fd, &error) == OK;
  if (loaded) {
    use();
    del_curterm(cur_term);
  }
  set_curterm(before);
  close(fd);
  return loaded;
}

}  // namespace

std::string terminfo_string(const std::string& term, const std::string& capability) {
  std::string value;
  with_entry(term, [&] {
    const char* s = tigetstr(capability.c_str());
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) value = s;
  });
  return value;
}

bool terminfo_knows(const std::string& term) {
  return with_entry(term, [] {});
}

std::vector<std::string> terminfo_key_forms(const std::string& term, const std::vector<std::string>& capabilities,
                                            const std::string& otherwise) {
  std::vector<std::string> forms;
  for (const std::string& capability : capabilities) {
    std::string bytes = terminfo_string(term, capability);
    if (!bytes.empty()) forms.push_back(bytes);
  }
  if (forms.empty() && !otherwise.empty()) forms.push_back(otherwise);
  return forms;
}
