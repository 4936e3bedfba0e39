#include "platform/hub/club_setup_files.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/hex_text.h"

namespace {

constexpr int kBcryptCost = 11;
constexpr size_t kPasswordBytes = 32;

// `what` failed, for the reason errno gives.
Why failed(const std::string& what) { return Why::because(what + ": " + std::strerror(errno)); }

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

Why make_private_folder(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return failed("cannot make the folder " + dir);
  struct stat info;
  if (lstat(dir.c_str(), &info) != 0) return failed("cannot read the folder " + dir);
  if (S_ISLNK(info.st_mode)) return Why::because("the folder " + dir + " is a link; name the folder itself");
  if (!S_ISDIR(info.st_mode)) return Why::because(dir + " is not a folder");
  if (info.st_uid != geteuid()) return Why::because("the folder " + dir + " belongs to another user");
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Why::because("others may write to the folder " + dir + ": chmod 700 " + dir);
  return {};
}

Why write_private_file(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return failed("cannot write " + temporary);
  const bool written = write_all(fd, text) && fsync(fd) == 0;
  const int saved = errno;
  if (close(fd) != 0 || !written) {
    errno = written ? errno : saved;
    unlink(temporary.c_str());
    return failed("cannot write " + path);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const Why why = failed("cannot put " + path + " in place");
    unlink(temporary.c_str());
    return why;
  }
  return {};
}

std::string random_password() {
  unsigned char bytes[kPasswordBytes];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    got += static_cast<size_t>(n);
  }
  return hex_text(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string bcrypt_hash(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$2b$", kBcryptCost, nullptr, 0, salt, sizeof salt) == nullptr) return "";
  crypt_data data;
  std::memset(&data, 0, sizeof data);
  const char* hash = crypt_rn(password.c_str(), salt, &data, sizeof data);
  // A failed crypt gives null or a text that starts with '*'.
  if (hash == nullptr || hash[0] != '$') return "";
  return hash;
}
