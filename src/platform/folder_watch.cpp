#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FolderWatch::FolderWatch(const std::string& folder) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    why_ = Why::because(std::strerror(errno));
    return;
  }
  const uint32_t events = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
  if (inotify_add_watch(fd_, folder.c_str(), events) < 0) {
    why_ = Why::because(folder + ": " + std::strerror(errno));
    close(fd_);
    fd_ = -1;
  }
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) close(fd_);
}

bool FolderWatch::take() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  while (fd_ >= 0) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    changed = true;
  }
  return changed;
}
