// The club's files in the folder: the state file, its journal, the ".log"
// files written from the club log, and the folder's own logs taken in once.
#include <algorithm>
#include <cerrno>

#include "base/crc32.h"
#include "base/error_text.h"
#include "base/text.h"
#include "commands/club_work.h"
#include "commands/club_work_core.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/logs/program_files.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/gota_settings.h"
#include "domain/settings/settings_file.h"
#include "platform/platform.h"

namespace {

// Moves a file aside; gives its new name, or the trouble in words.
std::string keep_aside(Files& files, const std::string& name, bool& moved) {
  const std::string aside = aside_name(files, name);
  const FileStatus status = aside.empty() ? FileStatus::failure(EEXIST) : files.rename(name, aside);
  moved = status.ok();
  return status.ok() ? aside : file_error_text("cannot keep " + name + " aside", "", status.error);
}

}  // namespace

std::string club_log_name(LogRef log) {
  const std::string name = log_file_name(kBandNames[log.band], kModeNames[log.mode], LogFileKind::kLog);
  return log.gota ? std::string(kGotaFolderName) + "/" + name : name;
}

ClubWorkCore::ClubWorkCore(std::string position, uint64_t instance, Platform& platform_in, HubLink& link_in,
                           Files& files_in, ClubValuesLink* values_in)
    : platform(platform_in),
      files(files_in),
      link(link_in),
      club(std::move(position), instance, random_instance()),
      values(values_in) {}

bool ClubWorkCore::append_journal(const std::vector<uint8_t>& records) {
  if (!refusal.empty()) return false;
  if (records.empty()) return true;
  std::vector<uint8_t> bytes;
  if (!journal_started) bytes = club_journal_header(state_named);
  bytes.insert(bytes.end(), records.begin(), records.end());
  const FileStatus status = files.append(kClubJournalFileName, bytes);
  if (!status.ok()) {
    refusal = file_error_text("unable to write journal", kClubJournalFileName, status.error);
    return false;
  }
  journal_started = true;
  journal_bytes += bytes.size();
  return true;
}

Why ClubWorkCore::open() {
  std::vector<uint8_t> state;
  const FileStatus read_state = files.read(kClubStateFileName, state);
  const bool have_state = read_state.ok();
  if (!read_state.ok() && read_state.error != ENOENT)
    return read_state.why("cannot read the club log", kClubStateFileName);
  bool rebuilt = false;
  if (have_state) {
    const Why restored = club.restore(state);
    const std::string owner = club_state_position(state);
    if (!restored.ok() && !owner.empty() && owner != club.position())
      return Why::because(std::string(kClubStateFileName) + " is the club log of position " + owner + ", not " +
                          club.position() + ": start this folder with --position " + owner);
    if (!restored.ok()) {
      // Kept aside, so that nothing of it is lost unasked; the club log is
      // taken afresh from the hub, with this position's changes that the
      // state file and the journal still hold waiting over it.
      bool moved = false;
      const std::string aside = keep_aside(files, kClubStateFileName, moved);
      if (!moved)
        return Why::because(std::string(kClubStateFileName) + " is damaged (" + restored.reason + "); " + aside);
      notices.push_back(std::string(kClubStateFileName) + " was damaged: kept as " + aside +
                        "; the club log comes afresh from the hub");
      for (const std::vector<uint8_t>& change : club.salvage_waiting(state)) club.keep_waiting(change);
      rebuilt = true;
    }
  }
  std::vector<uint8_t> journal;
  const FileStatus read_journal = files.read(kClubJournalFileName, journal);
  const bool have_journal = read_journal.ok();
  if (have_journal && rebuilt) {
    // It follows the damaged state: its own changes are taken, the rest the hub gives again.
    uint32_t named_length = 0, named_crc = 0;
    club_journal_names(journal, named_length, named_crc);
    ClubJournal read = read_club_journal(journal, named_length, named_crc);
    read.past_damage.insert(read.past_damage.begin(), read.events.begin(), read.events.end());
    read.events.clear();
    replay_club_journal(club, read);
    bool moved = false;
    const std::string kept = keep_aside(files, kClubJournalFileName, moved);
    notices.push_back(moved ? std::string(kClubJournalFileName) + " kept as " + kept : kept);
  } else if (have_journal) {
    const ClubJournal read = read_club_journal(journal, have_state ? state : std::vector<uint8_t>());
    bool aside = read.not_ours;
    size_t applied = 0;
    size_t kept_past = 0;
    if (!read.not_ours && !read.done) {
      const ClubReplay replay = replay_club_journal(club, read);
      applied = replay.applied;
      kept_past = replay.kept;
      aside = read.damaged || !replay.fits;
    }
    if (aside) {
      bool moved = false;
      const std::string kept = keep_aside(files, kClubJournalFileName, moved);
      const std::string damage =
          " damaged after " + std::to_string(applied) + " changes: kept as " + kept +
          (kept_past > 0 ? "; " + std::to_string(kept_past) + " of this position's after it kept" : std::string());
      notices.push_back(moved ? std::string(kClubJournalFileName) +
                                    (read.not_ours ? " follows another state: kept as " + kept : damage)
                              : kept);
    }
  } else if (read_journal.error != ENOENT) {
    return read_journal.why("cannot read the club journal", kClubJournalFileName);
  }
  state_named = have_state && !rebuilt ? state : std::vector<uint8_t>();
  if (rebuilt) keep_logs_aside();
  // The folder joins a club for the first time: what was logged here alone
  // goes into the club log, once.
  if (!have_state && !have_journal) import_folder_logs();
  const std::array<bool, kClubLogCount> imported_logs = adopted;
  changed.fill(true);
  const Why checked = checkpoint();
  if (!checked.ok()) notices.push_back(checked.reason);
  // The journals of the logs taken in are ended as a save ends them: their
  // changes are in the club log and in the ".log" files just written.
  for (int n = 0; checked.ok() && n < kClubLogCount; ++n)
    if (imported_logs[static_cast<size_t>(n)]) files.remove(journal_name_of(club_log_name(LogRef::of_number(n))));
  return {};
}

Why ClubWorkCore::checkpoint() {
  // 1. The ".log" files from the club log, where they are the club log's own.
  for (int n = 0; n < kClubLogCount; ++n) {
    if (!changed[static_cast<size_t>(n)]) continue;
    const LogRef log = LogRef::of_number(n);
    const std::string name = club_log_name(log);
    const std::vector<uint8_t> bytes = club.log_file(log);
    std::vector<uint8_t> disk;
    const FileStatus read = files.read(name, disk);
    const bool missing = !read.ok() && read.error == ENOENT;
    ClubFileCheck& mine = written[static_cast<size_t>(n)];
    if (read.ok() && disk == bytes) {
      mine = {true, bytes.size(), crc32_of(bytes.data(), bytes.size())};
      continue;
    }
    if (missing && bytes.empty()) continue;
    // The club log's own: as its state file names it, as this run wrote it
    // (a save of the log in use writes the same bytes), or taken in at the join.
    const bool own = club.owns_log_file(log, disk) ||
                     (mine.known && disk.size() == mine.length && crc32_of(disk.data(), disk.size()) == mine.crc) ||
                     adopted[static_cast<size_t>(n)];
    if (!missing && !own) {
      // Logged with no hub named, or by another program: never written over unasked.
      if (!told_foreign[static_cast<size_t>(n)]) notices.push_back(name + " is not the club log's: left as it is");
      told_foreign[static_cast<size_t>(n)] = true;
      continue;
    }
    const FileStatus folder = log.gota ? files.make_folder(kGotaFolderName) : FileStatus::success();
    if (!folder.ok()) return folder.why("unable to make the GOTA station's folder", kGotaFolderName);
    const FileStatus status = files.write(name, bytes);
    if (!status.ok()) return status.why("unable to open out file", name);
    mine = {true, bytes.size(), crc32_of(bytes.data(), bytes.size())};
  }
  const Why gota_trouble = name_gota_call();
  if (!gota_trouble.ok()) return gota_trouble;
  // 2. The mark of the new state; 3. the state; 4. a new journal after it.
  std::vector<uint8_t> state = club.encode_state();
  if (journal_started && refusal.empty()) append_journal(club_journal_mark(state));
  const FileStatus saved = files.write(kClubStateFileName, state);
  if (!saved.ok()) return saved.why("unable to write the club log", kClubStateFileName);
  state_named = std::move(state);
  changed.fill(false);
  adopted.fill(false);
  const std::vector<uint8_t> header = club_journal_header(state_named);
  const FileStatus started = files.write(kClubJournalFileName, header);
  if (!started.ok()) {
    journal_started = false;
    refusal = file_error_text("unable to write journal", kClubJournalFileName, started.error);
    return Why::because(refusal);
  }
  journal_started = true;
  journal_bytes = header.size();
  refusal.clear();
  return {};
}

void ClubWorkCore::keep_logs_aside() {
  for (int n = 0; n < kClubLogCount; ++n) {
    const LogRef log = LogRef::of_number(n);
    const std::string name = club_log_name(log);
    std::vector<uint8_t> bytes;
    if (!files.read(name, bytes).ok() || bytes == club.log_file(log)) continue;
    bool moved = false;
    const std::string kept = keep_aside(files, name, moved);
    notices.push_back(moved ? name + " kept as " + kept + "; written again from the club log" : kept);
  }
}

Why ClubWorkCore::name_gota_call() {
  // The GOTA station's own settings are the program's to write.
  if (!gota_call.empty() || club.gota_call().empty()) return {};
  const std::string name = std::string(kGotaFolderName) + "/" + kSettingsFileName;
  std::vector<uint8_t> gota_file, main_file, bytes;
  (void)files.read(name, gota_file);
  files.read(kSettingsFileName, main_file);
  if (!gota_settings_naming(gota_file, main_file, club.gota_call(), bytes)) return {};
  FileStatus status = files.make_folder(kGotaFolderName);
  if (status.ok()) status = files.write(name, bytes);
  return status.ok() ? Why{} : status.why("unable to open out file", name);
}

void ClubWorkCore::name_main_station(const SettingsRecord& gota_settings) {
  if (gota_call.empty() || !club_station) return;
  std::vector<uint8_t> main_file, gota_file(static_cast<size_t>(kSettingsRecordSize)), bytes;
  (void)files.read(kSettingsFileName, main_file);
  encode_settings(gota_settings, gota_file.data());
  const MainStationTexts station{club_station->call, club_station->station_class, club_station->section};
  if (!main_settings_naming(main_file, gota_file, station, bytes)) return;
  const FileStatus status = files.write(kSettingsFileName, bytes);
  if (!status.ok()) notices.push_back(status.why("unable to open out file", kSettingsFileName).reason);
}

void ClubWorkCore::import_folder_logs() {
  std::vector<uint8_t> records;
  size_t refused = 0;
  std::string reason;
  // The GOTA station's logs go in under the call of its settings.
  std::vector<uint8_t> gota_settings;
  SettingsRecord gota = {};
  if (files.read(std::string(kGotaFolderName) + "/" + kSettingsFileName, gota_settings).ok())
    decode_settings(gota_settings.data(), std::min<size_t>(gota_settings.size(), kSettingsRecordSize), gota);
  const std::string gota_logs_call = member_text(gota.PCALL, sizeof gota.PCALL);
  for (int n = 0; n < kClubLogCount; ++n) {
    const LogRef log = LogRef::of_number(n);
    const std::string name = club_log_name(log);
    std::vector<uint8_t> bytes;
    const bool have_log = files.read(name, bytes).ok();
    std::vector<uint8_t> journal;
    const bool have_journal = files.read(journal_name_of(name), journal).ok();
    if (!have_log && !have_journal) continue;
    // The log as the program loads it: the file, then its journal over it.
    ContactList list(platform);
    for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
      LoggedContact* c = obtain_contact(list);
      if (c == nullptr) break;
      decode_contact(bytes.data() + at, *c);
      append_at_tail(list, c);
    }
    if (have_journal) {
      size_t valid = 0;
      apply_journal(list, journal, static_cast<uint32_t>(bytes.size()), crc32_of(bytes.data(), bytes.size()), &valid);
    }
    for (LoggedContact* c = list.oldest; c != nullptr; c = c->newer) {
      ClubRecord record{};
      encode_contact(*c, record.data());
      const Prepared prepared = club.prepare_log(log, record, log.gota ? gota_logs_call : "");
      if (!prepared.ok()) {
        ++refused;
        reason = prepared.why.reason;
        continue;
      }
      records.insert(records.end(), prepared.local.journal.begin(), prepared.local.journal.end());
      if (club.commit(prepared.local).ok()) ++imported;
    }
    adopted[static_cast<size_t>(n)] = true;
  }
  if (!append_journal(records)) notices.push_back(refusal);
  if (imported > 0)
    notices.push_back("joined the club log with the " + std::to_string(imported) + " contacts of this folder's logs");
  if (refused > 0) notices.push_back(std::to_string(refused) + " contacts of this folder not taken: " + reason);
}
