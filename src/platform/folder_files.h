// Whole-file reads and crash-safe whole-file writes in one folder, by name.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// Writes all of the bytes to a descriptor, retrying short and interrupted
// writes; 0, or the errno of the write that failed.
int write_all(int fd, const void* bytes, size_t size);

class FolderFiles {
 public:
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }
  std::string path(const std::string& name) const;

  bool exists(const std::string& name) const;
  FileStatus read(const std::string& name, std::vector<uint8_t>& bytes) const;
  // Temporary file beside the target, checked writes, fsync, rename, fsync of
  // the folder.
  FileStatus write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  FileStatus append(const std::string& name, const std::vector<uint8_t>& bytes) const;
  FileStatus rename(const std::string& from, const std::string& to) const;
  FileStatus remove(const std::string& name) const;
  // The names of the folder's entries, "." and ".." left out.
  FileStatus names(std::vector<std::string>& out) const;

 private:
  FileStatus sync_folder() const;
  std::string folder_;
};
