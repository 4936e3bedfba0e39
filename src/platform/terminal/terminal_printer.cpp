#include "platform/terminal/terminal_printer.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/folder_files.h"

extern char** environ;

namespace {

// A device or a file.
class DevicePrinter : public PrinterStream {
 public:
  DevicePrinter(int fd, bool regular) : fd_(fd), regular_(regular) {}
  ~DevicePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool write(const char* text, size_t length) override {
    if (fd_ < 0 || failed_) return false;
    if (write_all(fd_, text, length) != 0) failed_ = true;
    return !failed_;
  }

  bool close() override {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    if (regular_ && ::fsync(fd_) != 0) ok = false;  // a full disk shows here at the latest
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
  bool regular_;
  bool failed_ = false;
};

// The spooler, fed through a pipe.
class SpoolerPrinter : public PrinterStream {
 public:
  SpoolerPrinter(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~SpoolerPrinter() override {
    if (fd_ >= 0) close();
  }

  bool write(const char* text, size_t length) override {
    if (fd_ < 0 || failed_) return false;
    if (write_all(fd_, text, length) != 0) failed_ = true;  // EPIPE when lp died: SIGPIPE is ignored
    return !failed_;
  }

  bool close() override {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    int status = 0;
    pid_t waited;
    do {
      waited = ::waitpid(pid_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    return ok;
  }

 private:
  int fd_;
  pid_t pid_;
  bool failed_ = false;
};

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` stands in `folder` under a name of the program's own.
bool names_own_file(const std::string& path, const std::string& folder, const FileNameRule& own_file) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!own_file(name)) return false;
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat parent_info, folder_info;
  return ::stat(parent.c_str(), &parent_info) == 0 &&
         ::stat(folder.empty() ? "." : folder.c_str(), &folder_info) == 0 && same_file(parent_info, folder_info);
}

// Whether the open file is one of the program's own files of `folder`, under
// whatever name or link it was reached.
bool is_own_file(const struct stat& file, const std::string& folder, const FileNameRule& own_file) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  bool own = false;
  while (const struct dirent* entry = ::readdir(dir)) {
    struct stat info;
    if (own_file(entry->d_name) && ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && same_file(info, file)) {
      own = true;
      break;
    }
  }
  ::closedir(dir);
  return own;
}

}  // namespace

std::unique_ptr<PrinterStream> open_printer_file(const std::string& path, const std::string& folder,
                                                 const FileNameRule& own_file) {
  if (path.empty()) return nullptr;
  if (own_file && names_own_file(path, folder, own_file)) return nullptr;
  // O_APPEND keeps what a file holds and does nothing to a device. A missing
  // name is made a file, but never under /dev, where it would stand for an
  // absent device, and never through a link (O_EXCL). O_NONBLOCK: a FIFO with
  // no reader fails instead of hanging.
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT && path.compare(0, 5, "/dev/") != 0)
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
      (own_file && S_ISREG(info.st_mode) && is_own_file(info, folder, own_file))) {
    ::close(fd);
    return nullptr;
  }
  int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags >= 0) ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
  return std::make_unique<DevicePrinter>(fd, S_ISREG(info.st_mode));
}

std::unique_ptr<PrinterStream> open_printer_spooler() {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  // Whatever lp says must not land on the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGWINCH}) sigaddset(&defaults, sig);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  char program[] = "lp";
  char option[] = "-s";
  char* argv[] = {program, option, nullptr};
  pid_t pid = 0;
  int result = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe_fds[0]);
  if (result != 0) {
    ::close(pipe_fds[1]);
    return nullptr;
  }
  return std::make_unique<SpoolerPrinter>(pipe_fds[1], pid);
}
