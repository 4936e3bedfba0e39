#include "domain/reports/submission_logs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>

#include "base/crc32.h"
#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/logs/program_files.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "platform/platform.h"

namespace {

// What the reading works with: the folder's files, and a list for one log at a time.
struct Reader {
  Files& files;
  ContactList& list;
  std::string folder = "";  // "" for the main station's files, else the GOTA folder's name and "/"
};

std::string failure_text(const std::string& name, int error) { return name + ": " + error_text(error); }

// The text of a member with every byte outside printable ASCII as \xNN.
std::string shown_text(const char* text, size_t size) {
  std::string out;
  for (unsigned char c : member_text(text, size)) {
    if (c > 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

int days_in_month(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// True when the six time bytes are a real UTC date and time.
bool valid_time_stamp(const LoggedContact& c) {
  const int year = 1900 + c.OUTYY;
  if (c.OUTMM < 1 || c.OUTMM > 12) return false;
  if (c.OUTDD < 1 || c.OUTDD > days_in_month(year, c.OUTMM)) return false;
  return c.OUTHR >= 0 && c.OUTHR <= 23 && c.OUTMN >= 0 && c.OUTMN <= 59 && c.OUTSE >= 0 && c.OUTSE <= 59;
}

// Reads the settings; a settings file shorter than the record fills its
// beginning, as the program reads it.
void read_settings(Reader& s, SettingsRecord& settings, SubmissionRead& read) {
  std::vector<uint8_t> bytes;
  const std::string file = s.folder + kSettingsFileName;
  if (!s.files.exists(file)) {
    read.errors.push_back(failure_text(file, ENOENT) + " (the station's call, class and section come from it)");
    return;
  }
  FileStatus status = s.files.read(file, bytes);
  if (!status.ok()) {
    read.errors.push_back(failure_text(file, status.error));
    return;
  }
  settings = SettingsRecord{};
  if (!bytes.empty()) decode_settings(bytes.data(), std::min<size_t>(bytes.size(), kSettingsRecordSize), settings);

  const SettingsRecord& p = settings;
  struct StationText {
    const char* what;
    const char* text;
    size_t size;
  };
  const StationText texts[] = {{"station call", p.PCALL, sizeof p.PCALL},
                               {"station class", p.PCLAS, sizeof p.PCLAS},
                               {"station section", p.PSECT, sizeof p.PSECT}};
  for (const StationText& t : texts) {
    if (const char* problem = submission_text_problem(t.text, t.size, true))
      read.errors.push_back(file + ": the " + t.what + " \"" + shown_text(t.text, t.size) + "\" is " + problem);
  }

  // The current band and mode name the log being kept: one outside the tables
  // would be a log that no submission reads.
  if (band_index(p.PBAND) == kBandCount)
    read.errors.push_back(file + ": the band \"" + shown_text(p.PBAND, sizeof p.PBAND) + "\" is no band of " +
                          band_names());
  if (mode_index(p.PMODE) == kModeCount)
    read.errors.push_back(file + ": the mode \"" + shown_text(p.PMODE, sizeof p.PMODE) + "\" is no mode of " +
                          mode_names());
}

// Loads one log's records into the state's list; false after an error.
bool load_records(Reader& s, const std::string& name, const std::vector<uint8_t>& bytes, SubmissionRead& read) {
  const size_t whole = bytes.size() / kRecordSize;
  for (size_t i = 0; i < whole; ++i) {
    LoggedContact* c = obtain_contact(s.list);
    if (c == nullptr) {
      read.errors.push_back(name + ": out of memory");
      return false;
    }
    decode_contact(bytes.data() + i * kRecordSize, *c);
    append_at_tail(s.list, c);
  }
  if (bytes.size() % kRecordSize != 0)
    read.notices.push_back(name + ": " + std::to_string(bytes.size() % kRecordSize) +
                           " bytes after the last whole record left out, as the program leaves them out");
  return true;
}

// Replays the journal of a log over the list, as the program does when it
// loads that log; files stay as they are.
bool replay_over_list(Reader& s, const std::string& log_name, const std::vector<uint8_t>& log_bytes,
                      SubmissionRead& read) {
  const std::string name = journal_name_of(log_name);
  if (!s.files.exists(name)) return true;
  std::vector<uint8_t> journal;
  FileStatus status = s.files.read(name, journal);
  if (!status.ok()) {
    read.errors.push_back(failure_text(name, status.error));
    return false;
  }
  const uint32_t crc = crc32_of(log_bytes.data(), log_bytes.size());
  ReplayResult result = apply_journal(s.list, journal, static_cast<uint32_t>(log_bytes.size()), crc, nullptr);
  if (!result.message.empty()) {
    read.errors.push_back(name + ": " + result.message);
    return false;
  }
  // The program keeps the changes it could apply and sets the rest aside.
  if (result.kept_aside && result.applied == 0)
    read.notices.push_back(name + ": does not fit " + log_name +
                           " or is damaged: its changes are left out, as the program leaves them out");
  else if (result.kept_aside)
    read.notices.push_back(name + ": damaged after its first " + std::to_string(result.applied) +
                           " changes: the rest is left out, as the program leaves it out");
  if (result.torn_tail)
    read.notices.push_back(name + ": a last change cut short left out, as the program leaves it out");
  return true;
}

// Checks what a submission writes of a contact.
void check_contact(const SubmissionContact& sc, SubmissionRead& read) {
  const LoggedContact& c = sc.contact;
  const std::string where =
      sc.log + ": contact " + std::to_string(sc.position) + " (" + shown_text(c.CALL, sizeof c.CALL) + ")";
  struct ContactText {
    const char* what;
    const char* text;
    size_t size;
    bool required;
  };
  const ContactText texts[] = {{"call", c.CALL, sizeof c.CALL, true},
                               {"class", c.CLASS, sizeof c.CLASS, true},
                               {"section", c.SECTION, sizeof c.SECTION, true},
                               {"operator", c.OPERATOR, sizeof c.OPERATOR, false}};
  for (const ContactText& t : texts) {
    if (const char* problem = submission_text_problem(t.text, t.size, t.required))
      read.errors.push_back(where + ": the " + t.what + " \"" + shown_text(t.text, t.size) + "\" is " + problem);
  }
  if (!valid_time_stamp(c)) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d", 1900 + c.OUTYY, c.OUTMM, c.OUTDD, c.OUTHR,
                  c.OUTMN, c.OUTSE);
    read.errors.push_back(where + ": the time " + stamp + " is no UTC date and time");
  }
}

// Reads one band-and-mode log and its journal and adds its contacts.
void read_log(Reader& s, int16_t band, int16_t mode, SubmissionLog& log, SubmissionRead& read) {
  const std::string name = s.folder + log_file_name(kBandNames[band], kModeNames[mode], LogFileKind::kLog);
  if (load_submission_log(s.list, s.files, name, read)) {
    int position = 0;
    for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer) {
      SubmissionContact sc;
      sc.contact = *c;
      sc.contact.newer = sc.contact.older = nullptr;
      sc.band = band;
      sc.mode = mode;
      sc.log = name;
      sc.position = ++position;
      sc.gota = !s.folder.empty();
      check_contact(sc, read);
      log.contacts.push_back(sc);
    }
  }
  release_list(s.list);
}

// Whether a name is that of a log of the band and mode lists, or of its journal.
bool is_listed_log(const std::string& name) {
  for (const auto& band : kBandNames)
    for (const auto& mode : kModeNames)
      for (const LogFileKind file : {LogFileKind::kLog, LogFileKind::kJournal})
        if (name == log_file_name(band, mode, file)) return true;
  return false;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The words that say why a log is not part of the submission.
std::string no_list_words() { return "no log of the bands " + band_names() + " and the modes " + mode_names(); }

// Every other log of the folder (an "fd" name with ".log" or ".buf" whose
// band and mode are of no list, as a settings file of another band can
// make): it is named, and one that holds contacts is an error, so no contact
// is ever left out without a word.
void tell_logs_left_out(Reader& s, SubmissionRead& read) {
  std::vector<std::string> names;
  FileStatus status = s.files.names(names);
  if (!status.ok()) {
    read.errors.push_back(failure_text("the folder", status.error) + " (each of its logs must be seen)");
    return;
  }
  std::set<std::string> stems;
  for (const std::string& name : names)
    if (name.compare(0, 2, "fd") == 0 &&
        (ends_with(name, extension_of(LogFileKind::kLog)) || ends_with(name, extension_of(LogFileKind::kJournal))) &&
        !is_listed_log(name))
      stems.insert(name.substr(0, name.size() - 4));
  for (const std::string& stem : stems) {
    std::string files;
    for (const LogFileKind file : {LogFileKind::kLog, LogFileKind::kJournal})
      if (s.files.exists(stem + extension_of(file)))
        files += (files.empty() ? "" : " and ") + stem + extension_of(file);
    SubmissionRead log_read;
    if (!load_submission_log(s.list, s.files, stem + extension_of(LogFileKind::kLog), log_read)) {
      read.errors.insert(read.errors.end(), log_read.errors.begin(), log_read.errors.end());
      continue;
    }
    const int contacts = s.list.counted();
    release_list(s.list);
    if (contacts == 0)
      read.notices.push_back(files + ": holds no contact, not included: " + no_list_words());
    else
      read.errors.push_back(files + ": " + std::to_string(contacts) + (contacts == 1 ? " contact" : " contacts") +
                            " not included: " + no_list_words());
  }
}

auto time_key(const LoggedContact& c) { return std::make_tuple(c.OUTYY, c.OUTMM, c.OUTDD, c.OUTHR, c.OUTMN, c.OUTSE); }

}  // namespace

bool load_submission_log(ContactList& list, Files& files, const std::string& name, SubmissionRead& read) {
  Reader s{files, list};
  std::vector<uint8_t> bytes;
  release_list(s.list);
  if (s.files.exists(name)) {
    FileStatus status = s.files.read(name, bytes);
    if (!status.ok()) {
      read.errors.push_back(failure_text(name, status.error));
      return false;
    }
  }
  return load_records(s, name, bytes, read) && replay_over_list(s, name, bytes, read);
}

const char* submission_text_problem(const char* text, size_t size, bool required) {
  const size_t length = strnlen(text, size);
  if (length == 0) return required ? "empty" : nullptr;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ') return "a text with a blank in it";
    if (c < 0x20 || c >= 0x7F) return "not plain printable ASCII";
  }
  return nullptr;
}

SubmissionRead read_submission_logs(Platform& platform, SubmissionLog& log) {
  ContactList list(platform);
  Reader s{platform.files(), list};
  SubmissionRead read;
  log.contacts.clear();
  read_settings(s, log.settings, read);
  for (int16_t band = 0; band < kBandCount; ++band)
    for (int16_t mode = 0; mode < kModeCount; ++mode) read_log(s, band, mode, log, read);
  tell_logs_left_out(s, read);
  log.has_gota = s.files.exists(kGotaFolderName);
  if (log.has_gota) {
    Reader gota{s.files, list, std::string(kGotaFolderName) + "/"};
    read_settings(gota, log.gota_settings, read);
    for (int16_t band = 0; band < kBandCount; ++band)
      for (int16_t mode = 0; mode < kModeCount; ++mode) read_log(gota, band, mode, log, read);
  }
  std::stable_sort(
      log.contacts.begin(), log.contacts.end(),
      [](const SubmissionContact& a, const SubmissionContact& b) { return time_key(a.contact) < time_key(b.contact); });
  return read;
}
