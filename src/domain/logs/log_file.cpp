#include "domain/logs/log_file.h"

#include <cerrno>
#include <cstring>

#include "base/error_text.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/program_files.h"
#include "platform/platform.h"

namespace {

// Offsets of the members in a record.
constexpr int kOffOPERATOR = 0, kOffLOGGER = 8, kOffCALL = 16, kOffCLASS = 27, kOffSECTION = 32, kOffTime = 37,
              kOffNEXT = 43, kOffPRIOR = 45;

// Marks the log in memory as one that must never replace its file.
void refuse_saves(LogFiles& logs, const std::string& why) {
  logs.save_refused = true;
  logs.refusal = why;
}

// A load that gave up: the list is empty, the file stays as it is.
LoadResult give_up_load(const LogInUse& log, const std::string& why, LoadReport report) {
  release_list(log.list);
  refuse_saves(log.logs, why);
  return {LogLoad::kRefused, std::move(report)};
}

LoadReport memory_error(const char* text) { return {text, {}}; }
LoadReport error_line(const std::string& text) { return {{}, {text}}; }

}  // namespace

std::string shown_file_name(const LogInUse& log, LogFileKind kind) {
  return log_file_name(log.station.band, log.station.mode, kind);
}

std::string log_file_of(const LogInUse& log, LogFileKind kind) {
  if (!band_and_mode_fit_a_name(log.station.band, log.station.mode)) return {};
  return shown_file_name(log, kind);
}

void encode_contact(const LoggedContact& c, uint8_t* record) {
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

void decode_contact(const uint8_t* record, LoggedContact& c) {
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
  c.newer = nullptr;
  c.older = nullptr;
}

// The link words carry the 1-based numbers of the neighbouring records, 0
// where there is none: NEXT 0 in the last record, PRIOR 0 in the first.
std::vector<uint8_t> encode_log(const ContactList& list) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(list.counted()) * kRecordSize);
  uint16_t number = 0;
  for (const LoggedContact* c = list.oldest; c != nullptr; c = c->newer) {
    ++number;
    size_t at = bytes.size();
    bytes.resize(at + kRecordSize);
    encode_contact(*c, bytes.data() + at);
    put_u16(bytes.data() + at + kOffNEXT, c->newer != nullptr ? static_cast<uint16_t>(number + 1) : 0);
    put_u16(bytes.data() + at + kOffPRIOR, static_cast<uint16_t>(number - 1));
  }
  return bytes;
}

FileStatus write_log_file(const LogInUse& log, const std::string& name) {
  if (name.empty()) return FileStatus::failure(EINVAL);
  if (log.logs.save_refused) return FileStatus::failure(EPERM);
  return log.platform.files().write(name, encode_log(log.list));
}

LoadResult read_log_file(const LogInUse& log, const std::string& name) {
  LogFiles& logs = log.logs;
  ContactList& list = log.list;
  logs.save_refused = false;
  logs.refusal.clear();
  if (name.empty()) {
    // The band or mode is not fit for a file name: that log cannot be read,
    // and it must not be written either.
    refuse_saves(logs, "band or mode unfit for a file name");
    return {LogLoad::kRefused, error_line("no log file: band " + member_text(log.station.band, 4) + " or mode " +
                                          member_text(log.station.mode, 4) + " is unfit for a file name")};
  }
  std::vector<uint8_t> bytes;
  // Never more than one record past what the counter can count.
  FileStatus status = log.platform.files().read(name, bytes, (kMostRecords + 1) * size_t{kRecordSize});
  if (!status.ok()) {
    if (status.error == ENOENT) return {LogLoad::kNoLog, {}};  // no log yet: the ordinary case, no word
    if (status.error == ENOMEM)
      return give_up_load(log, "loaded only in part (out of memory)", memory_error("MEM ERR 1"));
    // The file is there but gave nothing: saving the list over it would lose it.
    refuse_saves(logs, "could not be read (" + error_text(status.error) + ")");
    return {LogLoad::kRefused,
            error_line(file_error_text("unable to read", name, status.error) + "; file kept as it is")};
  }
  size_t records = bytes.size() / kRecordSize;
  if (records > static_cast<size_t>(kMostRecords))
    return give_up_load(log, "over 32767 contacts, not loaded",
                        error_line(name + " holds more than 32767 contacts: not loaded, file kept"));

  release_list(list);
  // As in the file's own reading loop: a block is obtained for each record
  // before it is known whether another record follows.
  LoggedContact* spare = obtain_contact(list);
  if (spare == nullptr) return give_up_load(log, "loaded only in part (out of memory)", memory_error("MEM ERR 1"));
  for (size_t i = 0; i < records; ++i) {
    decode_contact(bytes.data() + i * kRecordSize, *spare);
    LoggedContact* next = obtain_contact(list);
    append_at_tail(list, spare);  // so that a failure below gives it back with the rest
    if (next == nullptr) return give_up_load(log, "loaded only in part (out of memory)", memory_error("MEM ERR 2"));
    spare = next;
  }
  // The block obtained for a record that did not come is not part of the list.
  release_contact(list, spare);
  return {LogLoad::kLoaded, {}};
}
