#include "domain/logs/journal.h"

#include <cerrno>
#include <cstring>

#include "base/crc32.h"
#include "base/error_text.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/program_files.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kJournalVersion = 1;
constexpr size_t kFrameBytes = 2 + 4;  // type and length before the payload, CRC after it
constexpr size_t kHeaderPayload = 1 + 4 + 4;
constexpr size_t kEditedPayload = 4 + 11 + 5 + 5;
constexpr size_t kDeletedPayload = 4;
constexpr size_t kSavedPayload = 4 + 4;

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  ::put_u32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

// One record: type, payload length, payload, CRC-32 of all three.
std::vector<uint8_t> frame(JournalRecord type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(type));
  out.push_back(static_cast<uint8_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  put_u32(out, crc32_of(out.data(), out.size()));
  return out;
}

// The payload length of a record of this type where it stands (the header
// first, the changes after it); -1 when no record of that type belongs there.
int payload_length(uint8_t type, bool header_seen) {
  if (!header_seen) return static_cast<JournalRecord>(type) == JournalRecord::kHeader ? int{kHeaderPayload} : -1;
  switch (static_cast<JournalRecord>(type)) {
    case JournalRecord::kLogged:
      return kRecordSize;
    case JournalRecord::kEdited:
      return int{kEditedPayload};
    case JournalRecord::kDeleted:
      return int{kDeletedPayload};
    case JournalRecord::kSaved:
      return int{kSavedPayload};
    default:
      return -1;
  }
}

// Length and CRC of the log file as it stands; 0 and 0 when there is none.
void note_base(Journal& j, Files& files) {
  std::vector<uint8_t> bytes;
  j.base_length = 0;
  j.base_crc = 0;
  if (!j.file.empty() && files.read(log_name_of(j.file), bytes).ok()) {
    j.base_length = static_cast<uint32_t>(bytes.size());
    j.base_crc = crc32_of(bytes.data(), bytes.size());
  }
}

// From now on no change is journaled: the journal no longer mirrors the
// list. A file that is not ours stays even past a save; one that is ours is
// ended by the next save, which starts a new journal.
void refuse_journal(Journal& j, const std::string& why, bool not_ours) {
  j.refusal = why;
  j.not_ours = j.not_ours || not_ours;
  j.has_header = false;
}

// One whole record that passed its check, in place in the journal's bytes.
struct Record {
  JournalRecord type;
  const uint8_t* payload;
  size_t end;  // the offset just past it
};

// Whether a header's or a save mark's length and CRC are those of the log.
bool names_log(const uint8_t* length_and_crc, uint32_t log_length, uint32_t log_crc) {
  return get_u32(length_and_crc) == log_length && get_u32(length_and_crc + 4) == log_crc;
}

// The whole records that pass their checks, up to the first that does not:
// one cut short at the end is torn (the power failed during its append);
// anything else, a whole record that fails its check included, is damage.
std::vector<Record> split_records(const std::vector<uint8_t>& journal, ReplayResult& result) {
  std::vector<Record> records;
  size_t pos = 0;
  while (pos < journal.size()) {
    const size_t left = journal.size() - pos;
    const uint8_t* record = journal.data() + pos;
    const int length = payload_length(record[0], !records.empty());
    if (length < 0 || (left >= 2 && record[1] != length)) {
      result.kept_aside = true;
      break;
    }
    const size_t size = kFrameBytes + static_cast<size_t>(length);
    if (left < size) {
      result.torn_tail = true;
      break;
    }
    // A journal of a version this program does not read is not its log's.
    if (crc32_of(record, size - 4) != get_u32(record + size - 4) || (records.empty() && record[2] != kJournalVersion)) {
      result.kept_aside = true;
      break;
    }
    pos += size;
    records.push_back({static_cast<JournalRecord>(record[0]), record + 2, pos});
  }
  return records;
}

enum class Applied { kOk, kDamaged, kNoMemory };

// Applies one change.
Applied apply_record(ContactList& list, const Record& record) {
  const uint8_t* payload = record.payload;
  switch (record.type) {
    case JournalRecord::kLogged: {
      LoggedContact* c = obtain_contact(list);
      if (c == nullptr) return Applied::kNoMemory;
      decode_contact(payload, *c);
      append_at_tail(list, c);
      return Applied::kOk;
    }
    case JournalRecord::kEdited: {
      LoggedContact* c = contact_at(list, get_u32(payload));
      if (c == nullptr) return Applied::kDamaged;
      const char* texts = reinterpret_cast<const char*>(payload + 4);
      copy_text(c->CALL, sizeof c->CALL, texts);
      copy_text(c->CLASS, sizeof c->CLASS, texts + 11);
      copy_text(c->SECTION, sizeof c->SECTION, texts + 16);
      return Applied::kOk;
    }
    case JournalRecord::kDeleted: {
      LoggedContact* c = contact_at(list, get_u32(payload));
      if (c == nullptr) return Applied::kDamaged;
      remove_contact(list, c);
      return Applied::kOk;
    }
    default:
      return Applied::kDamaged;
  }
}

// Appends a record, writing the header first when the journal has none yet.
Why append_record(Journal& j, Files& files, const std::vector<uint8_t>& record) {
  // Never reached from the entry loop, which refuses every change of such a log first.
  if (j.file.empty()) return Why::because("the log keeps no journal");
  if (!j.refusal.empty()) return Why::because(j.refusal);
  std::vector<uint8_t> bytes;
  if (!j.has_header) bytes = journal_header(j.base_length, j.base_crc);
  bytes.insert(bytes.end(), record.begin(), record.end());
  FileStatus status = files.append(j.file, bytes);
  if (!status.ok()) {
    // A change missing from the journal would put later ones at wrong places.
    refuse_journal(j, file_error_text("unable to write journal", j.file, status.error), false);
    return Why::because(j.refusal);
  }
  j.has_header = true;
  return {};
}

// A journal that does not fit its log, or is damaged after `valid` good
// bytes (whose changes are in the list now): the whole file goes to a name of
// its own and the good part, if any, starts the journal anew.
void keep_aside(Journal& j, Files& files, const std::vector<uint8_t>& bytes, size_t valid, ReplayResult& result) {
  const std::string& name = j.file;
  const std::string aside = aside_name(files, name);
  FileStatus moved = aside.empty() ? FileStatus::failure(EEXIST) : files.rename(name, aside);
  if (!moved.ok()) {
    result.message = file_error_text("journal " + name + " unfit, left as it is", "", moved.error);
    refuse_journal(j, result.message, true);
  } else if (valid == 0) {
    result.message = "journal " + name + " does not fit " + log_name_of(name) + ": kept as " + aside;
  } else {
    result.message =
        "journal " + name + " damaged after " + std::to_string(result.applied) + " changes: kept as " + aside;
    FileStatus restarted = files.write(name, std::vector<uint8_t>(bytes.begin(), bytes.begin() + valid));
    if (restarted.ok())
      j.has_header = true;
    else
      refuse_journal(j, file_error_text("unable to write journal", name, restarted.error), false);
  }
}

}  // namespace

std::vector<uint8_t> journal_header(uint32_t log_length, uint32_t log_crc) {
  std::vector<uint8_t> payload{kJournalVersion};
  put_u32(payload, log_length);
  put_u32(payload, log_crc);
  return frame(JournalRecord::kHeader, payload);
}

std::vector<uint8_t> journal_saved_mark(uint32_t log_length, uint32_t log_crc) {
  std::vector<uint8_t> payload;
  put_u32(payload, log_length);
  put_u32(payload, log_crc);
  return frame(JournalRecord::kSaved, payload);
}

ReplayResult apply_journal(ContactList& list, const std::vector<uint8_t>& journal, uint32_t log_length,
                           uint32_t log_crc, size_t* valid_bytes) {
  ReplayResult result;
  const std::vector<Record> records = split_records(journal, result);
  // The log holds the list as it stood at the last save mark that names it,
  // or else as it stood when the journal began; the changes after that point
  // are the ones to apply.
  size_t first = 0;
  for (size_t i = records.size(); first == 0 && i-- > 1;)
    if (records[i].type == JournalRecord::kSaved && names_log(records[i].payload, log_length, log_crc)) first = i + 1;
  const bool after_save = first != 0;
  if (!after_save && !records.empty()) {
    if (!names_log(records.front().payload + 1, log_length, log_crc)) {
      result.kept_aside = true;  // the journal of another log
      result.torn_tail = false;
      if (valid_bytes != nullptr) *valid_bytes = 0;
      return result;
    }
    first = 1;
  }
  size_t valid = first == 0 ? 0 : records[first - 1].end;
  for (size_t i = first; i < records.size(); ++i) {
    const Record& record = records[i];
    // A mark that names another log is a save that never reached the disk.
    const Applied applied = record.type == JournalRecord::kSaved ? Applied::kOk : apply_record(list, record);
    if (applied != Applied::kOk) {
      result.torn_tail = false;
      result.kept_aside = applied == Applied::kDamaged;
      if (applied == Applied::kNoMemory) result.message = "out of mem: journal not replayed whole";
      break;
    }
    if (record.type != JournalRecord::kSaved) ++result.applied;
    valid = record.end;
  }
  result.done = after_save && first == records.size() && !result.kept_aside && !result.torn_tail;
  if (valid_bytes != nullptr) *valid_bytes = valid;
  return result;
}

ReplayResult replay_journal(const LogInUse& log, const std::string& name_of_log) {
  Journal& j = log.journal;
  Files& files = log.platform.files();
  j.file.clear();
  j.refusal.clear();
  j.not_ours = false;
  j.has_header = false;
  j.base_length = 0;
  j.base_crc = 0;
  // A log that was not loaded whole leaves its journal alone, unread and unwritten.
  const std::string extension = extension_of(LogFileKind::kLog);
  if (log.logs.save_refused || name_of_log.size() <= extension.size() ||
      name_of_log.compare(name_of_log.size() - extension.size(), extension.size(), extension) != 0)
    return {};
  j.file = journal_name_of(name_of_log);
  note_base(j, files);
  const std::string& name = j.file;
  if (!files.exists(name)) return {};

  ReplayResult result;
  std::vector<uint8_t> bytes;
  FileStatus status = files.read(name, bytes);
  if (!status.ok()) {
    result.message = file_error_text("unable to read journal", name, status.error);
    refuse_journal(j, result.message, true);
    return result;
  }
  size_t valid = 0;
  ReplayResult applied = apply_journal(log.list, bytes, j.base_length, j.base_crc, &valid);
  if (!applied.message.empty()) {
    // The list lacks changes that the journal holds: neither may replace the files.
    log.logs.save_refused = true;
    log.logs.refusal = applied.message;
    refuse_journal(j, applied.message, true);
    return applied;
  }
  if (applied.done) {
    // Every change is in the log: a save ended but the journal did not.
    applied.message = end_journal(j, files).reason;
    return applied;
  }
  if (applied.kept_aside) {
    keep_aside(j, files, bytes, valid, applied);
    return applied;
  }
  if (applied.torn_tail) {
    // Cut the torn record off, so that later records follow whole ones; a
    // journal torn within its header held no change.
    FileStatus cut =
        valid == 0 ? files.remove(name) : files.write(name, std::vector<uint8_t>(bytes.begin(), bytes.begin() + valid));
    if (!cut.ok()) {
      applied.message = file_error_text("unable to cut the torn end of journal", name, cut.error);
      refuse_journal(j, applied.message, false);
      return applied;
    }
  }
  j.has_header = valid > 0;
  return applied;
}

Why end_journal(Journal& j, Files& files) {
  Why why;
  if (j.file.empty() || j.not_ours) {
    note_base(j, files);
    return why;
  }
  j.refusal.clear();
  j.has_header = false;
  if (files.exists(j.file)) {
    FileStatus removed = files.remove(j.file);
    if (!removed.ok()) {
      refuse_journal(j, file_error_text("unable to end journal", j.file, removed.error), false);
      why = Why::because(j.refusal);
    }
  }
  note_base(j, files);
  return why;
}

void journal_saving(Journal& j, Files& files, const std::vector<uint8_t>& log) {
  if (j.file.empty() || !j.refusal.empty() || !j.has_header) return;
  const std::vector<uint8_t> mark =
      journal_saved_mark(static_cast<uint32_t>(log.size()), crc32_of(log.data(), log.size()));
  FileStatus status = files.append(j.file, mark);
  // A piece of the mark may be left at the end, and no change may follow
  // it: the journal stops until a save ends it. Without the mark the save
  // goes on all the same; only a crash before the journal ends then finds a
  // journal that does not fit, which is kept aside and reported.
  if (!status.ok()) refuse_journal(j, file_error_text("unable to write journal", j.file, status.error), false);
}

Why append_logged(Journal& j, Files& files, const LoggedContact& c) {
  std::vector<uint8_t> payload(kRecordSize);
  encode_contact(c, payload.data());
  return append_record(j, files, frame(JournalRecord::kLogged, payload));
}

Why append_edited(Journal& j, Files& files, int index, const LoggedContact& c) {
  std::vector<uint8_t> payload;
  put_u32(payload, static_cast<uint32_t>(index));
  auto put_text = [&payload](const char* text, size_t size) {
    const size_t length = strnlen(text, size - 1);
    payload.insert(payload.end(), text, text + length);
    payload.insert(payload.end(), size - length, 0);
  };
  put_text(c.CALL, sizeof c.CALL);
  put_text(c.CLASS, sizeof c.CLASS);
  put_text(c.SECTION, sizeof c.SECTION);
  return append_record(j, files, frame(JournalRecord::kEdited, payload));
}

Why append_deleted(Journal& j, Files& files, int index) {
  std::vector<uint8_t> payload;
  put_u32(payload, static_cast<uint32_t>(index));
  return append_record(j, files, frame(JournalRecord::kDeleted, payload));
}
