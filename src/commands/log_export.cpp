#include "commands/log_export.h"

#include "domain/reports/export.h"
#include "platform/platform.h"
#include "screen/state.h"

FileStatus write_export(State& s, const std::string& name) {
  const FileStatus status = write_export(s.platform.files(), name, s.list);
  // Blanked only once the file is written, as it would be once the file had opened.
  if (status.ok()) s.console.clrscr();
  return status;
}
