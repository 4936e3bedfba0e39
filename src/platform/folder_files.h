// Whole-file reads, crash-safe whole-file writes and synced appends of the
// program's own files in one folder, by name; and the writing of a file that
// the operator names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

// The system calls the files are read and written with: the real ones, or a
// test's, which sees what is called and in which order.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* bytes, size_t size);
  virtual ssize_t write(int fd, const void* bytes, size_t size);
  virtual int fsync(int fd);
  virtual int fdatasync(int fd);
  virtual int ftruncate(int fd, off_t size);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
};

// The calls of the system itself.
FileCalls& system_file_calls();

// Writes all of the bytes to a descriptor, retrying short and interrupted
// writes; 0, or the errno of the write that failed.
int write_all(int fd, const void* bytes, size_t size);
int write_all(FileCalls& calls, int fd, const void* bytes, size_t size);

// The file a path ends at, its links followed: the path itself when it is no
// link; empty (errno set) for a link that leads nowhere.
std::string final_target(const std::string& path);

class FolderFiles : public Files {
 public:
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }
  std::string path(const std::string& name) const;
  // The calls used from now on; null for the system's.
  void use_calls(FileCalls* calls) { calls_ = calls != nullptr ? calls : &system_file_calls(); }

  // Whether anything stands at the name (a link is not followed).
  bool exists(const std::string& name) override;
  // Reads at most `most` bytes of a regular file (a longer file gives its
  // beginning). Links are not followed; a FIFO, device or socket is never
  // opened for reading (kNotRegularFile); no memory for the bytes is ENOMEM.
  FileStatus read(const std::string& name, std::vector<uint8_t>& bytes, size_t most = SIZE_MAX) override;
  // Replaces the file: a temporary file beside it, created new, every write
  // checked, fsync, rename over the name, fsync of the folder. Whatever stood
  // at the name (but a folder) is replaced, never written through.
  FileStatus write(const std::string& name, const std::vector<uint8_t>& bytes) override;
  // Appends to a regular file (created when missing) and syncs it before it
  // returns; a write that failed part way is taken back. Never through a link.
  FileStatus append(const std::string& name, const std::vector<uint8_t>& bytes) override;
  FileStatus rename(const std::string& from, const std::string& to) override;
  FileStatus remove(const std::string& name) override;
  // The names of the folder's entries, "." and ".." left out.
  FileStatus names(std::vector<std::string>& out) override;
  FileStatus make_folder(const std::string& name) override;

  // A file the operator named. A device or FIFO (also through a link, as
  // /dev/stdout is) is written straight through, every write and the close
  // checked. A regular file, or one reached through a link, is replaced as by
  // write() beside the file itself, so a link stays a link.
  FileStatus write_output(const std::string& path, const std::vector<uint8_t>& bytes) override;

 private:
  FileStatus replace(const std::string& target, const std::vector<uint8_t>& bytes) const;
  FileStatus write_through(const std::string& target, const std::vector<uint8_t>& bytes) const;
  FileStatus sync_folder_of(const std::string& target) const;
  std::string folder_;
  FileCalls* calls_ = &system_file_calls();
};
