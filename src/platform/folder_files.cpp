#include "platform/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/error_text.h"

int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::read(int fd, void* bytes, size_t size) { return ::read(fd, bytes, size); }
ssize_t FileCalls::write(int fd, const void* bytes, size_t size) { return ::write(fd, bytes, size); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::fdatasync(int fd) { return ::fdatasync(fd); }
int FileCalls::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

FileCalls& system_file_calls() {
  static FileCalls calls;  // no state: the system's calls as they are
  return calls;
}

namespace {

// Flags of every open of a file: no descriptor leaks into a child, no
// terminal becomes the controlling one, and a FIFO never blocks the open.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// A stale temporary file is removed and the new one created afresh; so
// often when something keeps putting one back.
constexpr int kTemporaryAttempts = 3;

// Why a file of this kind is no file of the program's.
int not_a_file_error(mode_t mode) { return S_ISDIR(mode) ? EISDIR : kNotRegularFile; }

std::string folder_of(const std::string& path, const std::string& fallback) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return fallback.empty() ? "." : fallback;
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int write_all(int fd, const void* bytes, size_t size) { return write_all(system_file_calls(), fd, bytes, size); }

int write_all(FileCalls& calls, int fd, const void* bytes, size_t size) {
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    ssize_t done = calls.write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += done;
    size -= static_cast<size_t>(done);
  }
  return 0;
}

std::string FolderFiles::path(const std::string& name) const {
  if (!name.empty() && name[0] == '/') return name;
  if (folder_.empty()) return name;
  return folder_ + "/" + name;
}

bool FolderFiles::exists(const std::string& name) {
  struct stat info;
  return ::lstat(path(name).c_str(), &info) == 0;
}

FileStatus FolderFiles::read(const std::string& name, std::vector<uint8_t>& bytes, size_t most) {
  bytes.clear();
  const std::string file = path(name);
  struct stat info;
  // A FIFO or a device is never opened: an open or a read could wait forever
  // or never end.
  if (::lstat(file.c_str(), &info) != 0) return FileStatus::failure(errno);
  if (!S_ISREG(info.st_mode)) return FileStatus::failure(not_a_file_error(info.st_mode));
  int fd = calls_->open(file.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags, 0);
  if (fd < 0) return FileStatus::failure(errno == ELOOP ? kNotRegularFile : errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = not_a_file_error(info.st_mode);
    calls_->close(fd);
    return FileStatus::failure(err);
  }
  int err = 0;
  try {
    bytes.resize(std::min(static_cast<size_t>(info.st_size), most));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t count = calls_->read(fd, bytes.data() + got, bytes.size() - got);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        err = errno;
        break;
      }
      if (count == 0) break;  // the file became shorter meanwhile
      got += static_cast<size_t>(count);
    }
    bytes.resize(got);
  } catch (const std::bad_alloc&) {
    err = ENOMEM;
  }
  calls_->close(fd);
  if (err != 0) {
    std::vector<uint8_t>().swap(bytes);
    return FileStatus::failure(err);
  }
  return FileStatus::success();
}

FileStatus FolderFiles::sync_folder_of(const std::string& target) const {
  const std::string folder = folder_of(target, folder_);
  int fd = calls_->open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return FileStatus::failure(errno);
  int result = calls_->fsync(fd);
  int err = errno;
  calls_->close(fd);
  return result == 0 ? FileStatus::success() : FileStatus::failure(err);
}

FileStatus FolderFiles::replace(const std::string& target, const std::vector<uint8_t>& bytes) const {
  struct stat info;
  if (::lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return FileStatus::failure(EISDIR);
  // Created new: never written through a name that was there, a link least of all.
  const std::string temporary = target + ".tmp";
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    // A folder in the way stays, and is the reason.
    if (calls_->unlink(temporary.c_str()) != 0 && errno != ENOENT) return FileStatus::failure(errno);
    fd = calls_->open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return FileStatus::failure(errno);
  int err = bytes.empty() ? 0 : write_all(*calls_, fd, bytes.data(), bytes.size());
  if (err == 0 && calls_->fsync(fd) != 0) err = errno;
  if (calls_->close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && calls_->rename(temporary.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    calls_->unlink(temporary.c_str());
    return FileStatus::failure(err);
  }
  sync_folder_of(target);
  return FileStatus::success();
}

FileStatus FolderFiles::write(const std::string& name, const std::vector<uint8_t>& bytes) {
  return replace(path(name), bytes);
}

FileStatus FolderFiles::append(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string file = path(name);
  struct stat info;
  if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return FileStatus::failure(not_a_file_error(info.st_mode));
  // ENXIO: a FIFO without a reader, put there since.
  int fd = calls_->open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | kOpenFlags, 0644);
  if (fd < 0) return FileStatus::failure(errno == ELOOP || errno == ENXIO ? kNotRegularFile : errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = not_a_file_error(info.st_mode);
    calls_->close(fd);
    return FileStatus::failure(err);
  }
  const off_t size_before = info.st_size;
  const bool created = size_before == 0;
  int err = bytes.empty() ? 0 : write_all(*calls_, fd, bytes.data(), bytes.size());
  if (err == 0 && calls_->fdatasync(fd) != 0) err = errno;
  // A write that failed part way (a full disk) is taken back, so the file
  // never holds a piece of what was appended.
  if (err != 0 && calls_->ftruncate(fd, size_before) == 0) calls_->fdatasync(fd);
  if (calls_->close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return FileStatus::failure(err);
  if (created) sync_folder_of(file);
  return FileStatus::success();
}

FileStatus FolderFiles::rename(const std::string& from, const std::string& to) {
  if (calls_->rename(path(from).c_str(), path(to).c_str()) != 0) return FileStatus::failure(errno);
  sync_folder_of(path(to));
  return FileStatus::success();
}

FileStatus FolderFiles::remove(const std::string& name) {
  if (calls_->unlink(path(name).c_str()) != 0) return FileStatus::failure(errno);
  sync_folder_of(path(name));
  return FileStatus::success();
}

FileStatus FolderFiles::names(std::vector<std::string>& out) {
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
FileStatus FolderFiles::make_folder(const std::string& name) {
  const std::string folder = path(name);
  if (::mkdir(folder.c_str(), 0700) == 0) {
    sync_folder_of(folder);
    return FileStatus::success();
  }
  if (errno != EEXIST) return FileStatus::failure(errno);
  struct stat info;
  if (::lstat(folder.c_str(), &info) != 0) return FileStatus::failure(errno);
  return S_ISDIR(info.st_mode) ? FileStatus::success() : FileStatus::failure(ENOTDIR);
}

FileStatus FolderFiles::write_through(const std::string& target, const std::vector<uint8_t>& bytes) const {
  // Blocking, as a FIFO's writer waits for its reader.
  int fd = calls_->open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) return FileStatus::failure(errno);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    calls_->close(fd);  // a regular file took the device's place meanwhile
    return replace(target, bytes);
  }
  int err = bytes.empty() ? 0 : write_all(*calls_, fd, bytes.data(), bytes.size());
  if (calls_->close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? FileStatus::success() : FileStatus::failure(err);
}

FileStatus FolderFiles::write_output(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string target = path(name);
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT ? replace(target, bytes) : FileStatus::failure(errno);
  if (S_ISREG(info.st_mode)) return replace(target, bytes);
  if (::stat(target.c_str(), &info) != 0) return FileStatus::failure(errno);  // a link to nothing
  if (S_ISDIR(info.st_mode)) return FileStatus::failure(EISDIR);
  if (!S_ISREG(info.st_mode)) return write_through(target, bytes);
  const std::string file = final_target(target);
  return file.empty() ? FileStatus::failure(errno) : replace(file, bytes);
}

std::string final_target(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string file = resolved;
  std::free(resolved);
  return file;
}
