// A platform for the fuzzers: the scripted test double with files served
// from memory, so that one input costs no disk work.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scripted_platform.h"

class MemoryPlatform : public ScriptedPlatform {
 public:
  MemoryPlatform() : ScriptedPlatform("/nonexistent") {}
  void put(const std::string& name, const uint8_t* data, size_t size) {
    files_[name] = std::vector<uint8_t>(data, data + size);
  }
  bool file_exists(const std::string& name) override { return files_.count(name) != 0; }
  FileStatus read_file(const std::string& name, std::vector<uint8_t>& bytes, size_t most = SIZE_MAX) override;
  FileStatus write_file(const std::string& name, const std::vector<uint8_t>& bytes) override;
  FileStatus append_file(const std::string& name, const std::vector<uint8_t>& bytes) override;
  FileStatus rename_file(const std::string& from, const std::string& to) override;
  FileStatus remove_file(const std::string& name) override;

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};
