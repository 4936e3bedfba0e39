// Tells when the files of a folder change, through inotify: a file written,
// closed, moved in or out, made or removed. Nothing polls: the descriptor is
// readable when there is news.
#pragma once

#include <string>

#include "base/why.h"

class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Ok when watching, else why not.
  const Why& why() const { return why_; }
  // Readable while a change waits; for poll().
  int fd() const { return fd_; }
  // Reads away what waits; true when something in the folder changed.
  bool take();

 private:
  int fd_ = -1;
  Why why_;
};
