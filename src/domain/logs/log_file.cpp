#include "domain/logs/log_file.h"

#include <cerrno>
#include <cstring>

#include "base/error_text.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

const char FEXTEN[4][5] = {".buf", ".log", ".asc", ".bak"};

namespace {

// Offsets of the members in a record.
constexpr int kOffOPERATOR = 0, kOffLOGGER = 8, kOffCALL = 16, kOffCLASS = 27, kOffSECTION = 32, kOffTime = 37,
              kOffNEXT = 43, kOffPRIOR = 45;

constexpr size_t kMostFieldText = 3;  // the Band and Mode fields hold up to 3 characters

// Whether text holds at most 3 characters, each of them accepted by `accepts`.
bool holds_only(const char* text, bool (*accepts)(int)) {
  size_t length = strnlen(text, kMostFieldText + 1);
  if (length > kMostFieldText) return false;
  for (size_t i = 0; i < length; ++i)
    if (!accepts(text[i])) return false;
  return true;
}

// Marks the log in memory as one that must never replace its file.
void refuse_saves(State& s, const std::string& why) {
  s.logs.save_refused = true;
  s.logs.refusal = why;
}

// A load that gave up: the list is empty, the file stays as it is.
int16_t give_up_load(State& s, const std::string& why) {
  release_list(s.list);
  s.list.NUMREC = 0;
  refuse_saves(s, why);
  return 1;
}

}  // namespace

bool band_and_mode_fit_a_name(const State& s) {
  return holds_only(s.form.FIELD[F_BAND].STRBUF, is_digit) && holds_only(s.form.FIELD[F_MODE].STRBUF, is_letter);
}

std::string shown_file_name(const State& s, int16_t FN) {
  std::string name = "fd" + member_text(s.form.FIELD[F_BAND].STRBUF, sizeof s.form.FIELD[F_BAND].STRBUF) +
                     member_text(s.form.FIELD[F_MODE].STRBUF, sizeof s.form.FIELD[F_MODE].STRBUF);
  if (FN >= 0 && FN < 4) name += FEXTEN[FN];
  return name;
}

void GETFNAME(State& s, int16_t FN) {
  s.list.NUMREC = 0;
  s.logs.FILENAME[0] = '\0';
  if (FN < 0 || FN >= 4 || !band_and_mode_fit_a_name(s)) return;
  // "fd" + 3 + 3 + 4 characters: at most 12, the size of FILENAME less its NUL.
  std::string name = shown_file_name(s, FN);
  copy_text(s.logs.FILENAME, name.c_str());
}

void encode_contact(const CONTACT& c, uint8_t* record) {
  put_text(record + kOffOPERATOR, c.OPERATOR, sizeof c.OPERATOR);
  put_text(record + kOffLOGGER, c.LOGGER, sizeof c.LOGGER);
  put_text(record + kOffCALL, c.CALL, sizeof c.CALL);
  put_text(record + kOffCLASS, c.CLASS, sizeof c.CLASS);
  put_text(record + kOffSECTION, c.SECTION, sizeof c.SECTION);
  uint8_t* t = record + kOffTime;
  t[0] = static_cast<uint8_t>(c.OUTHR);
  t[1] = static_cast<uint8_t>(c.OUTMN);
  t[2] = static_cast<uint8_t>(c.OUTSE);
  t[3] = static_cast<uint8_t>(c.OUTMM);
  t[4] = static_cast<uint8_t>(c.OUTDD);
  t[5] = c.OUTYY;
  put_u16(record + kOffNEXT, 0);
  put_u16(record + kOffPRIOR, 0);
}

void decode_contact(const uint8_t* record, CONTACT& c) {
  auto text = [&](char* member, size_t width, int offset) {
    copy_text(member, width, reinterpret_cast<const char*>(record + offset));
  };
  // copy_text reads at most width - 1 bytes: a text without its NUL is cut
  // there and the next member is never read as part of it.
  text(c.OPERATOR, sizeof c.OPERATOR, kOffOPERATOR);
  text(c.LOGGER, sizeof c.LOGGER, kOffLOGGER);
  text(c.CALL, sizeof c.CALL, kOffCALL);
  text(c.CLASS, sizeof c.CLASS, kOffCLASS);
  text(c.SECTION, sizeof c.SECTION, kOffSECTION);
  const uint8_t* t = record + kOffTime;
  c.OUTHR = static_cast<int8_t>(t[0]);
  c.OUTMN = static_cast<int8_t>(t[1]);
  c.OUTSE = static_cast<int8_t>(t[2]);
  c.OUTMM = static_cast<int8_t>(t[3]);
  c.OUTDD = static_cast<int8_t>(t[4]);
  c.OUTYY = t[5];
  c.NEXT = nullptr;
  c.PRIOR = nullptr;
}

// The link words carry the 1-based numbers of the neighbouring records, 0
// where there is none: NEXT 0 in the last record, PRIOR 0 in the first.
std::vector<uint8_t> encode_log(const State& s) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(list_length(s.list)) * kRecordSize);
  uint16_t number = 0;
  for (const CONTACT* c = s.list.START; c != nullptr; c = c->NEXT) {
    ++number;
    size_t at = bytes.size();
    bytes.resize(at + kRecordSize);
    encode_contact(*c, bytes.data() + at);
    put_u16(bytes.data() + at + kOffNEXT, c->NEXT != nullptr ? static_cast<uint16_t>(number + 1) : 0);
    put_u16(bytes.data() + at + kOffPRIOR, static_cast<uint16_t>(number - 1));
  }
  return bytes;
}

FileStatus SAVEDAT(State& s) {
  if (s.logs.FILENAME[0] == '\0') return FileStatus::failure(EINVAL);
  if (s.logs.save_refused) return FileStatus::failure(EPERM);
  return s.platform.files().write(s.logs.FILENAME, encode_log(s));
}

int16_t LOADDAT(State& s) {
  s.logs.save_refused = false;
  s.logs.refusal.clear();
  if (s.logs.FILENAME[0] == '\0') {
    // The band or mode is not fit for a file name: that log cannot be read,
    // and it must not be written either.
    refuse_saves(s, "band or mode unfit for a file name");
    show_error_line(s, "no log file: band " + member_text(s.form.FIELD[F_BAND].STRBUF, 4) + " or mode " +
                           member_text(s.form.FIELD[F_MODE].STRBUF, 4) + " is unfit for a file name");
    return 1;
  }
  std::vector<uint8_t> bytes;
  // Never more than one record past what the counter can count.
  FileStatus status = s.platform.files().read(s.logs.FILENAME, bytes, (kMostRecords + 1) * size_t{kRecordSize});
  if (!status.ok) {
    if (status.error == ENOENT) return 1;  // no log yet: the ordinary case, no word
    if (status.error == ENOMEM) {
      MSG2SCR(s, "MEM ERR 1", 112, 70, 25);
      return give_up_load(s, "loaded only in part (out of memory)");
    }
    // The file is there but gave nothing: saving the list over it would lose it.
    refuse_saves(s, "could not be read (" + error_text(status.error) + ")");
    show_error_line(s, file_error_text("unable to read", s.logs.FILENAME, status.error) + "; file kept as it is");
    return 1;
  }
  size_t records = bytes.size() / kRecordSize;
  if (records > static_cast<size_t>(kMostRecords)) {
    show_error_line(s, std::string(s.logs.FILENAME) + " holds more than 32767 contacts: not loaded, file kept");
    return give_up_load(s, "over 32767 contacts, not loaded");
  }

  release_list(s.list);
  // As in the file's own reading loop: a block is obtained for each record
  // before it is known whether another record follows.
  CONTACT* spare = obtain_contact(s.list);
  if (spare == nullptr) {
    MSG2SCR(s, "MEM ERR 1", 112, 70, 25);
    return give_up_load(s, "loaded only in part (out of memory)");
  }
  for (size_t i = 0; i < records; ++i) {
    decode_contact(bytes.data() + i * kRecordSize, *spare);
    CONTACT* next = obtain_contact(s.list);
    append_at_tail(s.list, spare);  // so that a failure below gives it back with the rest
    if (next == nullptr) {
      MSG2SCR(s, "MEM ERR 2", 112, 70, 25);
      return give_up_load(s, "loaded only in part (out of memory)");
    }
    spare = next;
    ++s.list.NUMREC;
  }
  // The block obtained for a record that did not come is not part of the list.
  release_contact(s.list, spare);
  return 0;
}
