#include "log/journal.h"

#include <cstring>

#include "log/contact_list.h"
#include "log/log_file.h"
#include "platform/platform.h"
#include "screen/status_line.h"
#include "state.h"
#include "text.h"

namespace {

constexpr uint8_t kJournalVersion = 1;
constexpr size_t kFrameBytes = 2 + 4;  // type and length before the payload, CRC after it
constexpr size_t kHeaderPayload = 9;
constexpr size_t kEditedPayload = 4 + 11 + 5 + 5;
constexpr size_t kDeletedPayload = 4;

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t get_u32(const uint8_t* in) {
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

// One record: type, payload length, payload, CRC-32 of all three.
std::vector<uint8_t> frame(JournalRecord type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(type));
  out.push_back(static_cast<uint8_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  put_u32(out, journal_crc32(out.data(), out.size()));
  return out;
}

// The journal's name: the ".log" name in FILENAME with ".buf" instead; empty
// when there is no usable log name.
std::string journal_name(const State& s) {
  std::string name = member_text(s.FILENAME, sizeof s.FILENAME);
  const std::string log_extension = ".log";
  if (name.size() <= log_extension.size() || name.compare(name.size() - 4, 4, log_extension) != 0) return {};
  return name.substr(0, name.size() - 4) + ".buf";
}

std::string log_name(const State& s) { return member_text(s.FILENAME, sizeof s.FILENAME); }

// Length and CRC of the log file as it stands; 0 and 0 when there is none.
void note_base(State& s) {
  std::vector<uint8_t> bytes;
  const std::string name = log_name(s);
  s.journal_base_length = 0;
  s.journal_base_crc = 0;
  if (!name.empty() && s.platform.read_file(name, bytes).ok) {
    s.journal_base_length = static_cast<uint32_t>(bytes.size());
    s.journal_base_crc = journal_crc32(bytes.data(), bytes.size());
  }
}

CONTACT* contact_at(State& s, int index) {
  CONTACT* c = s.START;
  for (int i = 0; c != nullptr && i < index; ++i) c = c->NEXT;
  return c;
}

void unlink_contact(State& s, CONTACT* c) {
  if (c->PRIOR != nullptr)
    c->PRIOR->NEXT = c->NEXT;
  else
    s.START = c->NEXT;
  if (c->NEXT != nullptr)
    c->NEXT->PRIOR = c->PRIOR;
  else
    s.LAST = c->PRIOR;
  s.platform.release_contact(c);
}

void append_contact(State& s, CONTACT* c) {
  c->NEXT = nullptr;
  c->PRIOR = s.LAST;
  if (s.LAST != nullptr)
    s.LAST->NEXT = c;
  else
    s.START = c;
  s.LAST = c;
}

enum class Applied { kOk, kDamaged, kNoMemory };

Applied apply_record(State& s, uint8_t type, const uint8_t* payload, size_t length) {
  switch (static_cast<JournalRecord>(type)) {
    case JournalRecord::kLogged: {
      if (length != kRecordSize) return Applied::kDamaged;
      CONTACT* c = s.platform.obtain_contact();
      if (c == nullptr) return Applied::kNoMemory;
      decode_contact(payload, *c);
      append_contact(s, c);
      return Applied::kOk;
    }
    case JournalRecord::kEdited: {
      if (length != kEditedPayload) return Applied::kDamaged;
      CONTACT* c = contact_at(s, static_cast<int>(get_u32(payload)));
      if (c == nullptr) return Applied::kDamaged;
      const char* texts = reinterpret_cast<const char*>(payload + 4);
      copy_text(c->CALL, member_text(texts, 11).c_str());
      copy_text(c->CLASS, member_text(texts + 11, 5).c_str());
      copy_text(c->SECTION, member_text(texts + 16, 5).c_str());
      return Applied::kOk;
    }
    case JournalRecord::kDeleted: {
      if (length != kDeletedPayload) return Applied::kDamaged;
      CONTACT* c = contact_at(s, static_cast<int>(get_u32(payload)));
      if (c == nullptr) return Applied::kDamaged;
      unlink_contact(s, c);
      return Applied::kOk;
    }
    default:
      return Applied::kDamaged;
  }
}

// Appends records, writing the header first when the journal has none yet.
bool append_records(State& s, const std::vector<uint8_t>& record) {
  const std::string name = journal_name(s);
  if (name.empty()) return false;
  std::vector<uint8_t> bytes;
  if (!s.journal_has_header) bytes = journal_header(s.journal_base_length, s.journal_base_crc);
  bytes.insert(bytes.end(), record.begin(), record.end());
  FileStatus status = s.platform.append_file(name, bytes);
  if (!status.ok) {
    show_error_line(s, file_error_text("unable to write journal", name, status.error));
    return false;
  }
  s.journal_has_header = true;
  return true;
}

// A name for a journal kept aside that no file has yet.
std::string aside_name(State& s, const std::string& name) {
  std::string candidate = name + ".bad";
  for (int n = 2; s.platform.file_exists(candidate) && n < 1000; ++n) candidate = name + ".bad" + std::to_string(n);
  return candidate;
}

}  // namespace

uint32_t journal_crc32(const uint8_t* data, size_t size) {
  static const auto kTable = [] {
    struct Table {
      uint32_t entry[256];
    } table{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table.entry[i] = c;
    }
    return table;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = kTable.entry[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> journal_header(uint32_t log_length, uint32_t log_crc) {
  std::vector<uint8_t> payload{kJournalVersion};
  put_u32(payload, log_length);
  put_u32(payload, log_crc);
  return frame(JournalRecord::kHeader, payload);
}

ReplayResult apply_journal(State& s, const std::vector<uint8_t>& journal, uint32_t log_length, uint32_t log_crc,
                           size_t* valid_bytes) {
  ReplayResult result;
  size_t pos = 0;
  bool header_seen = false;
  while (pos < journal.size()) {
    const size_t left = journal.size() - pos;
    const size_t length = left >= 2 ? journal[pos + 1] : 0;
    if (left < kFrameBytes || left < kFrameBytes + length) {
      result.torn_tail = true;  // the power failed during the append
      break;
    }
    const uint8_t* record = journal.data() + pos;
    const size_t size = kFrameBytes + length;
    if (journal_crc32(record, size - 4) != get_u32(record + size - 4)) {
      if (pos + size == journal.size())
        result.torn_tail = true;
      else
        result.kept_aside = true;
      break;
    }
    const uint8_t type = record[0];
    const uint8_t* payload = record + 2;
    if (!header_seen) {
      if (static_cast<JournalRecord>(type) != JournalRecord::kHeader || length != kHeaderPayload ||
          payload[0] != kJournalVersion || get_u32(payload + 1) != log_length || get_u32(payload + 5) != log_crc) {
        result.kept_aside = true;
        break;
      }
      header_seen = true;
    } else {
      Applied applied = apply_record(s, type, payload, length);
      if (applied == Applied::kNoMemory) {
        result.message = "out of mem: journal not replayed whole";
        break;
      }
      if (applied == Applied::kDamaged) {
        result.kept_aside = true;
        break;
      }
      ++result.applied;
    }
    pos += size;
  }
  if (valid_bytes != nullptr) *valid_bytes = pos;
  return result;
}

ReplayResult replay_journal(State& s) {
  note_base(s);
  s.journal_has_header = false;
  const std::string name = journal_name(s);
  if (name.empty() || !s.platform.file_exists(name)) return {};
  std::vector<uint8_t> bytes;
  FileStatus status = s.platform.read_file(name, bytes);
  if (!status.ok) {
    ReplayResult result;
    result.message = file_error_text("unable to read journal", name, status.error);
    show_error_line(s, result.message);
    return result;
  }
  size_t valid = 0;
  ReplayResult result = apply_journal(s, bytes, s.journal_base_length, s.journal_base_crc, &valid);
  s.K = static_cast<int16_t>(list_length(s));
  if (!result.message.empty()) {
    // The list lacks changes that the journal holds: neither may replace the files.
    s.log_save_refused = true;
    s.log_refusal = result.message;
    show_error_line(s, result.message);
    return result;
  }
  if (result.kept_aside) {
    const std::string aside = aside_name(s, name);
    s.platform.rename_file(name, aside);
    result.message = "journal " + name + " does not fit " + log_name(s) + ": kept as " + aside;
    show_error_line(s, result.message);
    return result;
  }
  if (result.torn_tail) {
    // Cut the torn record off, so that later records follow whole ones.
    bytes.resize(valid);
    if (bytes.empty() || !s.platform.write_file(name, bytes).ok) {
      s.platform.remove_file(name);
      return result;
    }
  }
  s.journal_has_header = valid > 0;
  return result;
}

void end_journal(State& s) {
  const std::string name = journal_name(s);
  if (!name.empty() && s.platform.file_exists(name)) s.platform.remove_file(name);
  s.journal_has_header = false;
  note_base(s);
}

bool journal_logged(State& s, const CONTACT& c) {
  std::vector<uint8_t> payload(kRecordSize);
  encode_contact(c, payload.data());
  return append_records(s, frame(JournalRecord::kLogged, payload));
}

bool journal_edited(State& s, int index, const CONTACT& c) {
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
  return append_records(s, frame(JournalRecord::kEdited, payload));
}

bool journal_deleted(State& s, int index) {
  std::vector<uint8_t> payload;
  put_u32(payload, static_cast<uint32_t>(index));
  return append_records(s, frame(JournalRecord::kDeleted, payload));
}
