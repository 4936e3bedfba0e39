// The one file interface of the platform: the program's files of one folder,
// by name, and the file the operator names for an output. Two
// implementations: a real folder (folder_files.h) and a folder in memory for
// the fuzzers (memory_files.h); every platform hands one out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/why.h"

// Outcome of a file operation.
struct FileStatus {
  int error = 0;  // an errno value (or kNotRegularFile); 0 when the operation went through

  bool ok() const { return error == 0; }
  // The failure in the program's words, as file_error_text gives them; ok
  // when the operation went through.
  Why why(const std::string& words, const std::string& name) const {
    return ok() ? Why{} : Why::because(file_error_text(words, name, error));
  }
  static FileStatus success() { return {}; }
  // `err` is not 0.
  static FileStatus failure(int err) { return {err}; }
};

// Links are never followed, and only regular files are read or appended to
// (kNotRegularFile otherwise).
class Files {
 public:
  virtual ~Files() = default;

  // Whether anything stands at the name.
  virtual bool exists(const std::string& name) = 0;
  // Reads the whole file, or its first `most` bytes. A missing file fails
  // with ENOENT, no memory for it with ENOMEM.
  virtual FileStatus read(const std::string& name, std::vector<uint8_t>& bytes, size_t most = SIZE_MAX) = 0;
  // Replaces the file whole: a temporary file in the same folder, every write
  // checked, synced, then renamed over the old one. On failure the old file
  // stays as it was.
  virtual FileStatus write(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  // Appends and syncs; a write that failed part way is taken back.
  virtual FileStatus append(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  virtual FileStatus rename(const std::string& from, const std::string& to) = 0;
  virtual FileStatus remove(const std::string& name) = 0;
  // The names of the folder's entries, "." and ".." left out, in no order.
  virtual FileStatus names(std::vector<std::string>& out) = 0;
  // Makes a folder inside this one, its owner's alone; a folder there
  // already is no fault, anything else at the name is (ENOTDIR).
  virtual FileStatus make_folder(const std::string& name) = 0;
  // A file the operator named: a device or FIFO is written straight through,
  // a regular file replaced as by write() (beside the file a link leads to).
  virtual FileStatus write_output(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
};
