#include "platform/folder_files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string FolderFiles::path(const std::string& name) const {
  if (!name.empty() && name[0] == '/') return name;
  if (folder_.empty()) return name;
  return folder_ + "/" + name;
}

bool FolderFiles::exists(const std::string& name) const {
  struct stat info;
  return ::stat(path(name).c_str(), &info) == 0;
}

FileStatus FolderFiles::read(const std::string& name, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileStatus::failure(errno);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return FileStatus::failure(EISDIR);
  }
  uint8_t chunk[65536];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return FileStatus::failure(err);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return FileStatus::success();
}

int write_all(int fd, const void* bytes, size_t size) {
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += done;
    size -= static_cast<size_t>(done);
  }
  return 0;
}

FileStatus FolderFiles::sync_folder() const {
  int fd = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FileStatus::failure(errno);
  int result = ::fsync(fd);
  int err = errno;
  ::close(fd);
  return result == 0 ? FileStatus::success() : FileStatus::failure(err);
}

FileStatus FolderFiles::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string target = path(name);
  struct stat info;
  if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return FileStatus::failure(EISDIR);
  const std::string temporary = target + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FileStatus::failure(errno);
  int err = bytes.empty() ? 0 : write_all(fd, bytes.data(), bytes.size());
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    return FileStatus::failure(err);
  }
  sync_folder();
  return FileStatus::success();
}

FileStatus FolderFiles::append(const std::string& name, const std::vector<uint8_t>& bytes) const {
  int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return FileStatus::failure(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int err = errno;
    ::close(fd);
    return FileStatus::failure(err);
  }
  const off_t size_before = info.st_size;
  const bool created = size_before == 0;
  int err = bytes.empty() ? 0 : write_all(fd, bytes.data(), bytes.size());
  if (err == 0 && ::fdatasync(fd) != 0) err = errno;
  // A write that failed part way (a full disk) is taken back, so the file
  // never holds a piece of what was appended.
  if (err != 0 && ::ftruncate(fd, size_before) == 0) ::fdatasync(fd);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return FileStatus::failure(err);
  if (created) sync_folder();
  return FileStatus::success();
}

FileStatus FolderFiles::rename(const std::string& from, const std::string& to) const {
  if (::rename(path(from).c_str(), path(to).c_str()) != 0) return FileStatus::failure(errno);
  sync_folder();
  return FileStatus::success();
}

FileStatus FolderFiles::remove(const std::string& name) const {
  if (::unlink(path(name).c_str()) != 0) return FileStatus::failure(errno);
  sync_folder();
  return FileStatus::success();
}

FileStatus FolderFiles::names(std::vector<std::string>& out) const {
  out.clear();
  DIR* dir = ::opendir(folder_.empty() ? "." : folder_.c_str());
  if (dir == nullptr) return FileStatus::failure(errno);
  errno = 0;
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") out.push_back(name);
    errno = 0;
  }
  const int err = errno;
  ::closedir(dir);
  return err == 0 ? FileStatus::success() : FileStatus::failure(err);
}
