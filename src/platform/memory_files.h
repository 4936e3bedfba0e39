// A folder in memory: the files of the fuzzers, so that one input costs no
// disk work. Every operation succeeds but for a missing file.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

class MemoryFiles : public Files {
 public:
  // Puts a file in place, as a test prepares a folder.
  void put(const std::string& name, const uint8_t* data, size_t size) {
    files_[name] = std::vector<uint8_t>(data, data + size);
  }

  bool exists(const std::string& name) override { return files_.count(name) != 0 || folders_.count(name) != 0; }
  FileStatus read(const std::string& name, std::vector<uint8_t>& bytes, size_t most = SIZE_MAX) override;
  FileStatus write(const std::string& name, const std::vector<uint8_t>& bytes) override;
  FileStatus append(const std::string& name, const std::vector<uint8_t>& bytes) override;
  FileStatus rename(const std::string& from, const std::string& to) override;
  FileStatus remove(const std::string& name) override;
  FileStatus names(std::vector<std::string>& out) override;
  FileStatus make_folder(const std::string& name) override;
  FileStatus write_output(const std::string& path, const std::vector<uint8_t>& bytes) override;

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
  std::set<std::string> folders_;
};
