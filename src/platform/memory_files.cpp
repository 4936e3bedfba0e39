#include "platform/memory_files.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

FileStatus MemoryFiles::read(const std::string& name, std::vector<uint8_t>& bytes, size_t most) {
  auto it = files_.find(name);
  if (it == files_.end()) return FileStatus::failure(ENOENT);
  bytes.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(std::min(most, it->second.size())));
  return FileStatus::success();
}

FileStatus MemoryFiles::write(const std::string& name, const std::vector<uint8_t>& bytes) {
  files_[name] = bytes;
  return FileStatus::success();
}

FileStatus MemoryFiles::append(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto& file = files_[name];
  file.insert(file.end(), bytes.begin(), bytes.end());
  return FileStatus::success();
}

FileStatus MemoryFiles::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return FileStatus::failure(ENOENT);
  files_[to] = it->second;
  files_.erase(from);
  return FileStatus::success();
}

FileStatus MemoryFiles::remove(const std::string& name) {
  return files_.erase(name) != 0 ? FileStatus::success() : FileStatus::failure(ENOENT);
}

FileStatus MemoryFiles::names(std::vector<std::string>& out) {
  out.clear();
  for (const auto& file : files_) out.push_back(file.first);
  return FileStatus::success();
}

FileStatus MemoryFiles::make_folder(const std::string& name) {
  if (files_.count(name) != 0) return FileStatus::failure(ENOTDIR);
  folders_.insert(name);
  return FileStatus::success();
}

FileStatus MemoryFiles::write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
  return write(path, bytes);
}
