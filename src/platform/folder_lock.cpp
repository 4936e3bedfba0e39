#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/folder_files.h"

namespace {

// A whole-file lock of `type` (F_WRLCK, F_RDLCK, F_UNLCK).
struct flock whole_file(short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

// The process that holds the lock: as the system tells it, else as the
// holder wrote it into the file; 0 when neither knows.
long holder_of(int fd, short wanted) {
  struct flock probe = whole_file(wanted);
  if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0) return probe.l_pid;
  char text[24] = {};
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 ? pid : 0;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Outcome FolderLock::take(const std::string& folder, std::string& why) {
  const std::string path = FolderFiles(folder).path(kLockFileName);
  // Never through a link, and never waiting on a FIFO put in its place.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
  short type = F_WRLCK;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A folder this user cannot write: a shared lock still keeps a copy that
    // writes out while this one runs.
    type = F_RDLCK;
    fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == ENOENT) return Outcome::kUnused;
  }
  if (fd < 0) {
    why = std::string(kLockFileName) + ": " + error_text(errno);
    return Outcome::kRefused;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = std::string(kLockFileName) + ": not a regular file; remove it to start the logger here";
    return Outcome::kRefused;
  }
  struct flock lock = whole_file(type);
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    const int err = errno;
    if (err == EACCES || err == EAGAIN) {
      const long pid = holder_of(fd, type);
      ::close(fd);
      why = "another copy of the logger is using this folder";
      if (pid > 0) why += " (process " + std::to_string(pid) + ")";
      return Outcome::kInUse;
    }
    ::close(fd);
    return Outcome::kUnused;  // ENOLCK and the like: this file system keeps no locks
  }
  fd_ = fd;
  if (type == F_WRLCK) {
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0) write_all(fd, pid.data(), pid.size());
  }
  return Outcome::kHeld;
}
