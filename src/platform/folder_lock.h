// One copy of the program to a folder: a lock on the file "vorak.lck" in it,
// held for the whole run and released by the system with the process, however
// it ends (a crash or SIGKILL leaves no lock behind).
#pragma once

#include <string>

#include "base/why.h"

// The name of the lock file in the program's folder.
constexpr const char* kLockFileName = "vorak.lck";

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder's lock without waiting and writes this process's id into
  // the lock file. Ok when this process owns the folder now, and when no lock
  // can be had (a folder nobody can write, a file system without locks: it
  // goes on without). Not ok, with the text for the operator, when another
  // process holds the folder or the lock file is no regular file: nothing is
  // started then.
  Why take(const std::string& folder);

 private:
  int fd_ = -1;
};
