#include "domain/reports/club_source.h"

#include <cerrno>

#include "base/error_text.h"
#include "platform/files.h"
#include "platform/folder_files.h"

ClubLoad load_club(Files& files, const ClubSource& source) {
  ClubLoad load;
  const bool named = !source.file.empty();
  load.name = named ? source.file : kClubFileName;
  std::optional<std::string> text;
  if (named || files.exists(kClubFileName)) {
    // A file the operator named may be a link to the club's shared one.
    const std::string target = named ? final_target(source.file) : load.name;
    std::vector<uint8_t> bytes;
    const FileStatus status =
        target.empty() ? FileStatus::failure(errno) : files.read(target, bytes, kClubFileMostBytes + 1);
    if (!status.ok()) {
      load.read.errors.push_back(load.name + ": " + error_text(status.error));
      return load;
    }
    load.found = true;
    text = std::string(bytes.begin(), bytes.end());
  }
  load.read = read_club(text, load.name, source.settings);
  return load;
}

std::string club_file_help(const std::string& program) {
  return std::string(kClubFileName) +
         ": no club file; write one in the log folder, a \"KEY: value\" a line, such as"
         " \"CATEGORY-OPERATOR: MULTI-OP\" and \"EMAIL: fd@example.org\" (see " +
         program + "(1), CLUB FILE)";
}
