#include "entry/terminal_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "domain/logs/program_files.h"
#include "entry/club_position.h"
#include "entry/rig_following.h"
#include "entry/startup.h"
#include "platform/folder_files.h"
#include "platform/folder_lock.h"
#include "platform/hub/hub_urls.h"
#include "platform/terminal/error_output_aside.h"
#include "platform/terminal/terminal_platform.h"
#include "screen/state.h"

namespace {

// How long the start waits for the hub to give this position its name.
constexpr int kClubNamePatienceMs = 3000;

// Takes the folder's lock; false, after the reason is told on the standard
// error, when another copy holds it or its lock file is no file.
bool hold_folder(const Edition& edition, FolderLock& lock, const std::string& folder) {
  const Why locked = lock.take(folder);
  if (locked.ok()) return true;
  std::fprintf(stderr, "%s: %s\n", edition.program, locked.reason.c_str());
  return false;
}

}  // namespace

int terminal_main(const Edition& edition, const ClubOptions& club, const RigOptions& rig_options,
                  const std::string& gota_call) {
  // A rig that cannot work is a message before anything else.
  RigTarget rig;
  const int rig_status = rig_target_of(edition, rig_options, rig);
  if (rig_status >= 0) return rig_status;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal: standard input and output must be a terminal\n", edition.program);
    return 1;
  }
  // The GOTA station's files stay apart from the main station's, whose
  // files and their formats are as ever.
  const std::string folder = gota_call.empty() ? "." : kGotaFolderName;
  struct stat info;
  if (!gota_call.empty() && mkdir(folder.c_str(), 0700) != 0 &&
      (errno != EEXIST || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
    std::fprintf(stderr, "%s: the GOTA station's folder %s: %s\n", edition.program, folder.c_str(),
                 errno == EEXIST ? "is no folder" : std::strerror(errno));
    return 1;
  }
  // One copy to a folder, settled before anything is shown or written. The
  // GOTA station of a club log keeps the club's files in the folder its own
  // is in, which is then held too.
  const bool club_files_apart = club.club() && !gota_call.empty();
  FolderLock lock, club_lock;
  if (!hold_folder(edition, lock, folder) || (club_files_apart && !hold_folder(edition, club_lock, "."))) return 1;
  // Said before the screen is taken, so that it stays on the terminal after.
  const std::string in_clear = club.token.empty() ? "" : hub_in_clear(club.hub_urls);
  if (!in_clear.empty()) {
    std::fprintf(stderr, "%s: warning: the hub's secret goes in clear to %s; tls:// (with --hub-ca) keeps it private\n",
                 edition.program, in_clear.c_str());
  }
  TerminalPlatform platform(folder, edition.program, is_program_file_name);
  FolderFiles club_files(".");
  // One position of a club log: settled before the screen is taken, so a
  // name in use or a damaged club log ends the start with its message.
  std::unique_ptr<ClubPosition> position;
  if (club.club()) {
    position.reset(new ClubPosition(club, platform, club_files_apart ? &club_files : nullptr));
    if (const Why opened = position->open(kClubNamePatienceMs); !opened.ok()) {
      std::fprintf(stderr, "%s: %s\n", edition.program, opened.reason.c_str());
      return 1;
    }
  }
  if (const Why started = platform.start(); !started.ok()) {
    std::fprintf(stderr, "%s: %s\n", edition.program, started.reason.c_str());
    return 1;
  }
  // Hamlib may write to the standard error from the rig link's thread.
  ErrorOutputAside aside(rig.model != 0);
  std::string unsaved;
  Why club_finished;
  {
    RigFollowing rig_following(rig, platform.wake());
    State s(platform, edition);
    s.gota_call = gota_call;
    if (position) position->attach(s);
    rig_following.join(s);
    run_program(s);
    if (position) club_finished = position->finish(s);
    unsaved = s.logs.unsaved_at_stop;
  }
  platform.finish();
  aside.restore();
  // The club journal still holds every change: the next start writes the files.
  if (!club_finished.ok())
    std::fprintf(stderr, "%s: the club log: %s\n", edition.program, club_finished.reason.c_str());
  // Stopped from outside with contacts that reached no file: the terminal
  // (when it is still there) and the exit status say so.
  if (!unsaved.empty()) {
    std::fprintf(stderr, "%s: stopped; the log is not saved: %s\n", edition.program, unsaved.c_str());
    return 1;
  }
  return 0;
}
