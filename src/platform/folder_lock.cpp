#include "platform/folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/error_text.h"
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

// Takes the lock without waiting. A lock of the open file itself (OFD): no
// other descriptor of the file that the process opens and closes can drop
// it, as closing one drops a process's POSIX lock. The POSIX lock where the
// system has no OFD locks.
int set_lock(int fd, short type) {
  struct flock lock = whole_file(type);
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  if (errno != EINVAL) return -1;
  lock = whole_file(type);
  return fcntl(fd, F_SETLK, &lock);
}

// The process that holds the lock: as the system tells it (a POSIX lock),
// else as the holder wrote it into the file, when that process is alive; 0
// when neither knows.
long holder_of(int fd, short wanted) {
  struct flock probe = whole_file(wanted);
  if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0) return probe.l_pid;
  char text[24] = {};
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  if (end == text || pid <= 0) return 0;
  // The holder may not have written its own id yet: an id of a process gone is none.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? pid : 0;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

Why FolderLock::take(const std::string& folder) {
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
    if (fd < 0 && errno == ENOENT) return {};  // nothing to lock
  }
  const int open_error = errno;
  const std::string not_a_file =
      std::string(kLockFileName) + ": not a regular file; remove it to start the logger here";
  if (fd < 0)
    return Why::because(open_error == ELOOP ? not_a_file : std::string(kLockFileName) + ": " + error_text(open_error));
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Why::because(not_a_file);
  }
  if (set_lock(fd, type) != 0) {
    const int err = errno;
    if (err == EACCES || err == EAGAIN) {
      const long pid = holder_of(fd, type);
      ::close(fd);
      std::string in_use = "another copy of the logger is using this folder";
      if (pid > 0) in_use += " (process " + std::to_string(pid) + ")";
      return Why::because(in_use);
    }
    ::close(fd);
    return {};  // ENOLCK and the like: this file system keeps no locks
  }
  fd_ = fd;
  if (type == F_WRLCK) {
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0) write_all(fd, pid.data(), pid.size());
  }
  return {};
}
