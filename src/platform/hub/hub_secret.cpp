#include "platform/hub/hub_secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kMaxTokenBytes = 1024;

HubSecret refuse(const std::string& reason) {
  HubSecret secret;
  secret.why = Why::because(reason);
  return secret;
}

bool token_character(unsigned char c) { return c > ' ' && c < 0x7f && c != '"' && c != '\\'; }

// Up to the first line end, plus one byte to tell a long line.
std::string read_first_line(int fd, bool& failed) {
  std::string line;
  char buffer[256];
  failed = false;
  while (line.size() <= kMaxTokenBytes) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    const char* end = static_cast<const char*>(memchr(buffer, '\n', static_cast<size_t>(got)));
    line.append(buffer, end ? static_cast<size_t>(end - buffer) : static_cast<size_t>(got));
    if (end) break;
  }
  return line;
}

}  // namespace

bool hub_user_name(const std::string& text) {
  if (text == "board" || text == "admin") return true;
  if (text.empty() || text.size() > 15) return false;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

HubSecret read_hub_secret(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer: the start would
  // hang before the check below could refuse it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return refuse("cannot open the secret file " + path + ": " + strerror(errno));
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return refuse("the secret file " + path + " is not a regular file");
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    close(fd);
    return refuse("the secret file " + path + " is open to others; make it the owner's only: chmod 600 " + path);
  }
  if (info.st_uid != geteuid() && info.st_uid != 0) {
    close(fd);
    return refuse("the secret file " + path + " belongs to another user");
  }
  bool failed = false;
  std::string line = read_first_line(fd, failed);
  close(fd);
  if (failed) return refuse("cannot read the secret file " + path);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  if (line.empty()) return refuse("the secret file " + path + " has no secret on its first line");
  if (line.size() > kMaxTokenBytes) return refuse("the secret in " + path + " is longer than 1024 bytes");
  for (unsigned char c : line) {
    if (!token_character(c)) {
      return refuse("the secret in " + path +
                    " holds a blank, a quote, a backslash or a character outside printable ASCII");
    }
  }
  HubSecret secret;
  const size_t colon = line.find(':');
  if (colon != std::string::npos && hub_user_name(line.substr(0, colon))) {
    if (colon + 1 == line.size()) return refuse("the secret in " + path + " names " + line + " with no password");
    secret.user = line.substr(0, colon);
    secret.password = line.substr(colon + 1);
  } else {
    secret.token = line;
  }
  return secret;
}
