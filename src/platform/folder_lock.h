// One copy of the program to a folder: a lock on the file "vorak.lck" in it,
// held for the whole run and released by the system with the process, however
// it ends (a crash or SIGKILL leaves no lock behind).
#pragma once

#include <string>

// The name of the lock file in the program's folder.
constexpr const char* kLockFileName = "vorak.lck";

class FolderLock {
 public:
  enum class Outcome {
    kHeld,     // this process owns the folder now
    kUnused,   // no lock can be had (a folder nobody can write, a file system without locks): go on without
    kInUse,    // another process holds the folder
    kRefused,  // the lock file is no regular file: nothing is started
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder's lock without waiting and writes this process's id into
  // the lock file. For kInUse and kRefused, `why` is the text for the operator.
  Outcome take(const std::string& folder, std::string& why);

 private:
  int fd_ = -1;
};
