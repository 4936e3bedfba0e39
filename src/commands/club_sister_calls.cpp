// The dupes of a position of a club log: the club log holds every
// position's contacts, more than the files on disk do.
#include <cstring>

#include "commands/club_work.h"
#include "commands/club_work_core.h"
#include "domain/logs/log_file.h"
#include "domain/rules/contact_credit.h"
#include "domain/settings/band_mode.h"

std::optional<WorkedElsewhere> ClubWork::find(const std::string& call) const {
  const ClubWorkCore& c = *core_;
  if (!c.shown) return std::nullopt;
  for (const std::string& sister : sister_modes(kModeNames[c.current.mode])) {
    const LogRef log{c.current.band, club_mode_index(sister), c.current.gota};
    if (!log.valid()) continue;
    const size_t count = c.club.size(log);
    for (size_t i = 0; i < count; ++i) {
      const ClubRecord& record = c.club.record(log, static_cast<int>(i));
      if (record_call(record) != call) continue;
      WorkedElsewhere worked;
      decode_contact(record.data(), worked.contact);
      worked.contact.newer = worked.contact.older = nullptr;
      worked.band = kBandNames[c.current.band];
      worked.mode = sister;
      worked.logged_by = c.club.logged_by(log, static_cast<int>(i));
      return worked;
    }
  }
  return std::nullopt;
}

std::string ClubWork::logged_by(int index) const {
  const ClubWorkCore& c = *core_;
  if (!c.shown || index < 0 || static_cast<size_t>(index) >= c.club.size(c.current)) return {};
  return c.club.logged_by(c.current, index);
}

std::vector<bool> ClubWork::later_dupes(const LoggedContact& newest, int count) const {
  const ClubWorkCore& c = *core_;
  std::vector<bool> marks;
  if (!c.shown) return marks;
  int index = 0;
  for (const LoggedContact* before = newest.older; before != nullptr; before = before->older) ++index;
  for (; count > 0 && index >= 0; --count, --index)
    marks.push_back(static_cast<size_t>(index) < c.club.size(c.current) && c.club.is_dupe(c.current, index));
  return marks;
}
