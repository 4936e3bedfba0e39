#include "entry/terminal_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "domain/logs/program_files.h"
#include "entry/rig_following.h"
#include "entry/startup.h"
#include "platform/folder_lock.h"
#include "platform/terminal/error_output_aside.h"
#include "platform/terminal/terminal_platform.h"
#include "screen/state.h"

int terminal_main(const Edition& edition, const RigOptions& rig_options) {
  // A rig that cannot work is a message before anything else.
  RigTarget rig;
  const int rig_status = rig_target_of(edition, rig_options, rig);
  if (rig_status >= 0) return rig_status;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal: standard input and output must be a terminal\n", edition.program);
    return 1;
  }
  // One copy to a folder, settled before anything is shown or written.
  std::string error;
  FolderLock lock;
  const FolderLock::Outcome locked = lock.take(".", error);
  if (locked == FolderLock::Outcome::kInUse || locked == FolderLock::Outcome::kRefused) {
    std::fprintf(stderr, "%s: %s\n", edition.program, error.c_str());
    return 1;
  }
  TerminalPlatform platform(".", edition.program, is_program_file_name);
  if (!platform.start(error)) {
    std::fprintf(stderr, "%s: %s\n", edition.program, error.c_str());
    return 1;
  }
  // Hamlib may write to the standard error from the rig link's thread.
  ErrorOutputAside aside(rig.model != 0);
  std::string unsaved;
  {
    RigFollowing rig_following(rig, platform.wake());
    State s(platform, edition);
    rig_following.join(s);
    MAIN(s);
    unsaved = s.logs.unsaved_at_stop;
  }
  platform.finish();
  aside.restore();
  // Stopped from outside with contacts that reached no file: the terminal
  // (when it is still there) and the exit status say so.
  if (!unsaved.empty()) {
    std::fprintf(stderr, "%s: stopped; the log is not saved: %s\n", edition.program, unsaved.c_str());
    return 1;
  }
  return 0;
}
