// The changes that travel between positions: their bytes, their identities
// and names, and every way a message is refused.
#include "domain/club/club_change.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "unit/club_fixture.h"

namespace {

constexpr uint64_t kInstance = 0x00c0ffee12345678ull;

Change change_of(ChangeKind kind) {
  Change c;
  c.origin = "TENT-2";
  c.id = {kInstance, 7};
  c.kind = kind;
  c.contact = kind == ChangeKind::kLog ? c.id : ContactId{0x1122334455667788ull, 3};
  c.log = k20CW;
  if (kind != ChangeKind::kDelete) c.record = club_record("W1AW/3", "3A", "CT");
  return c;
}

std::vector<uint8_t> bytes_of(ChangeKind kind) { return encode_change(change_of(kind)); }

ChangeCheck decode(const std::vector<uint8_t>& bytes) {
  Change c;
  return decode_change(bytes.data(), bytes.size(), c);
}

// Offsets in the bytes of a log change of the six-letter name "TENT-2".
constexpr size_t kName = 3, kInstanceAt = 9, kCounter = 17, kBand = 21, kMode = 25, kRecord = 29;

TEST(ClubChange, EachKindRoundTripsAtItsExactSize) {
  struct Case {
    ChangeKind kind;
    size_t size;  // with the six characters of the name
  } cases[] = {{ChangeKind::kLog, 76}, {ChangeKind::kEdit, 88}, {ChangeKind::kDelete, 41}};
  for (const Case& k : cases) {
    const Change original = change_of(k.kind);
    const std::vector<uint8_t> bytes = encode_change(original);
    EXPECT_EQ(k.size, bytes.size());
    Change back;
    ASSERT_TRUE(decode_change(bytes.data(), bytes.size(), back).ok()) << static_cast<char>(k.kind);
    EXPECT_EQ(original.origin, back.origin);
    EXPECT_EQ(original.id, back.id);
    EXPECT_EQ(original.kind, back.kind);
    EXPECT_EQ(original.contact, back.contact);
    EXPECT_EQ(original.log, back.log);
    EXPECT_EQ(original.record, back.record);
    EXPECT_EQ(bytes, encode_change(back));
  }
}

TEST(ClubChange, LayoutIsAsWritten) {
  const std::vector<uint8_t> b = bytes_of(ChangeKind::kLog);
  EXPECT_EQ(1, b[0]);
  EXPECT_EQ('L', b[1]);
  EXPECT_EQ(6, b[2]);
  EXPECT_EQ("TENT-2", std::string(b.begin() + kName, b.begin() + kName + 6));
  EXPECT_EQ(0x78, b[kInstanceAt]);  // little-endian
  EXPECT_EQ(0x00, b[kInstanceAt + 7]);
  EXPECT_EQ(7, b[kCounter]);
  EXPECT_EQ(std::vector<uint8_t>({'2', '0', 0, 0, 'C', 'W', 0, 0}),
            std::vector<uint8_t>(b.begin() + kBand, b.begin() + kRecord));
  const ClubRecord r = club_record("W1AW/3", "3A", "CT");
  EXPECT_TRUE(std::equal(r.begin(), r.end(), b.begin() + kRecord));
}

// A change names its band in the same four bytes for every band, so a change
// of the first bands is what it always was and one of 6 m up is read by the
// same decoder.
TEST(ClubChange, EveryBandTravelsByItsName) {
  for (const char* band : {"02", "06", "222", "432", "902", "1G2", "SAT"}) {
    Change original = change_of(ChangeKind::kLog);
    original.log = {club_band_index(band), 2};
    ASSERT_TRUE(original.log.valid()) << band;
    const std::vector<uint8_t> bytes = encode_change(original);
    std::vector<uint8_t> name(band, band + std::strlen(band));
    name.resize(4, 0);
    EXPECT_EQ(name, std::vector<uint8_t>(bytes.begin() + kBand, bytes.begin() + kMode)) << band;
    Change back;
    ASSERT_TRUE(decode_change(bytes.data(), bytes.size(), back).ok()) << band;
    EXPECT_EQ(original.log, back.log) << band;
  }
}

// Every refusal of the bytes alone, each from a sound change with one fault.
TEST(ClubChange, EveryFaultOfTheBytesIsRefused) {
  using Bytes = std::vector<uint8_t>;
  auto at = [](size_t offset, uint8_t value) { return [=](Bytes& b) { b[offset] = value; }; };
  auto text = [](size_t offset, const std::string& t) {
    return [=](Bytes& b) { std::copy(t.begin(), t.end(), b.begin() + static_cast<std::ptrdiff_t>(offset)); };
  };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> fault;
    ChangeRefusal refusal;
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, ChangeRefusal::kSize},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, ChangeRefusal::kSize},
      {"one byte over", [](Bytes& b) { b.push_back(0); }, ChangeRefusal::kSize},
      {"version 0", at(0, 0), ChangeRefusal::kVersion},
      {"version 3", at(0, 3), ChangeRefusal::kVersion},
      {"kind 'l'", at(1, 'l'), ChangeRefusal::kKind},
      {"kind 'E' at the size of 'L'", at(1, 'E'), ChangeRefusal::kSize},
      {"name of 0 characters", at(2, 0), ChangeRefusal::kName},
      {"name of 16 characters", at(2, 16), ChangeRefusal::kName},
      {"name in lower case", text(kName, "tent-2"), ChangeRefusal::kName},
      {"name with a dot", text(kName, "TENT.2"), ChangeRefusal::kName},
      {"name with a blank", text(kName, "TENT 2"), ChangeRefusal::kName},
      {"name with a NUL", at(kName + 5, 0), ChangeRefusal::kName},
      {"instance 0", [](Bytes& b) { std::fill(b.begin() + kInstanceAt, b.begin() + kCounter, 0); },
       ChangeRefusal::kIdentity},
      {"counter 0", [](Bytes& b) { b[kCounter] = 0; }, ChangeRefusal::kIdentity},
      {"band 6", text(kBand, "6\0\0\0"), ChangeRefusal::kBand},
      {"band 20 without its NUL", text(kBand, "2000"), ChangeRefusal::kBand},
      {"band 20 with a byte after its NUL", at(kBand + 3, 'X'), ChangeRefusal::kBand},
      {"band empty", at(kBand, 0), ChangeRefusal::kBand},
      {"mode USB", text(kMode, "USB"), ChangeRefusal::kMode},
      {"mode cw", text(kMode, "cw"), ChangeRefusal::kMode},
      {"call empty", at(kRecord + 16, 0), ChangeRefusal::kRecord},
      {"call in lower case", at(kRecord + 16, 'w'), ChangeRefusal::kRecord},
      {"call of 11 characters, no NUL", text(kRecord + 16, "W1AW/3ABCDE"), ChangeRefusal::kRecord},
      {"call with a byte after its NUL", at(kRecord + 26, 'Q'), ChangeRefusal::kRecord},
      {"call with a blank", at(kRecord + 18, ' '), ChangeRefusal::kRecord},
      {"call with a high byte", at(kRecord + 18, 0xC4), ChangeRefusal::kRecord},
      {"class with a slash", at(kRecord + 27, '/'), ChangeRefusal::kRecord},
      {"section in lower case", at(kRecord + 32, 'c'), ChangeRefusal::kRecord},
      {"section of 5 characters, no NUL", text(kRecord + 32, "ABCDE"), ChangeRefusal::kRecord},
      {"operator with a control byte", at(kRecord + 0, 0x07), ChangeRefusal::kRecord},
      {"logger in lower case", at(kRecord + 8, 'n'), ChangeRefusal::kRecord},
      {"hour 24", at(kRecord + 37, 24), ChangeRefusal::kRecord},
      {"minute 60", at(kRecord + 38, 60), ChangeRefusal::kRecord},
      {"second 60", at(kRecord + 39, 60), ChangeRefusal::kRecord},
      {"month 0", at(kRecord + 40, 0), ChangeRefusal::kRecord},
      {"month 13", at(kRecord + 40, 13), ChangeRefusal::kRecord},
      {"day 0", at(kRecord + 41, 0), ChangeRefusal::kRecord},
      {"day 31 of June", at(kRecord + 41, 31), ChangeRefusal::kRecord},
      {"29 February 2026", [](Bytes& b) { b[kRecord + 40] = 2, b[kRecord + 41] = 29; }, ChangeRefusal::kRecord},
      {"a link word not zero", at(kRecord + 44, 1), ChangeRefusal::kRecord},
  };
  for (const Case& c : cases) {
    Bytes b = bytes_of(ChangeKind::kLog);
    c.fault(b);
    const ChangeCheck check = decode(b);
    EXPECT_EQ(c.refusal, check.refusal) << c.what << ": " << check.why.reason;
    EXPECT_FALSE(check.why.ok()) << c.what;
  }
}

// The GOTA station's change: version 2, its call after the mode.
Change gota_change_of(ChangeKind kind, const std::string& call = "W9GTA") {
  Change c = change_of(kind);
  c.log.gota = true;
  c.gota_call = call;
  return c;
}

// A change of version 1 is the main station's, as every change of an older
// folder or position is; one of the GOTA station round-trips as version 2,
// one byte and its call longer, and its head tells its size.
TEST(ClubChange, VersionOneIsTheMainStationAndVersionTwoTheGotaStation) {
  const struct {
    ChangeKind kind;
    const char* call;
    size_t size;  // with the six characters of the name
  } kCases[] = {
      {ChangeKind::kLog, "W9GTA", 76 + 6},    {ChangeKind::kEdit, "W9GTA", 88 + 6},
      {ChangeKind::kDelete, "W9GTA", 41 + 6}, {ChangeKind::kLog, "K9A", 76 + 4},
      {ChangeKind::kLog, "KD9ABC/9", 76 + 9}, {ChangeKind::kEdit, "W9GTAW9GTA", 88 + 11},
  };
  for (const auto& c : kCases) {
    const Change main = change_of(c.kind);
    const std::vector<uint8_t> main_bytes = encode_change(main);
    ASSERT_EQ(1, main_bytes[0]);
    Change back;
    ASSERT_TRUE(decode_change(main_bytes.data(), main_bytes.size(), back).ok());
    EXPECT_FALSE(back.log.gota);
    EXPECT_EQ("", back.gota_call);
    EXPECT_EQ(main_bytes.size(), change_size_of_head(main_bytes.data(), main_bytes.size()));

    const Change gota = gota_change_of(c.kind, c.call);
    const std::vector<uint8_t> bytes = encode_change(gota);
    EXPECT_EQ(c.size, bytes.size()) << c.call;
    EXPECT_EQ(bytes.size(), change_size(c.kind, 6, std::strlen(c.call)));
    EXPECT_EQ(bytes.size(), change_size_of_head(bytes.data(), bytes.size()));
    EXPECT_EQ(2, bytes[0]);
    // The main station's bytes up to the mode, then the call, then the rest.
    const size_t call_at = main_bytes.size() - (c.kind == ChangeKind::kDelete ? 0 : kClubRecordSize);
    EXPECT_TRUE(std::equal(main_bytes.begin() + 1, main_bytes.begin() + static_cast<std::ptrdiff_t>(call_at),
                           bytes.begin() + 1));
    EXPECT_EQ(std::strlen(c.call), bytes[call_at]);
    EXPECT_EQ(c.call, std::string(bytes.begin() + static_cast<std::ptrdiff_t>(call_at) + 1,
                                  bytes.begin() + static_cast<std::ptrdiff_t>(call_at + 1 + std::strlen(c.call))));
    ASSERT_TRUE(decode_change(bytes.data(), bytes.size(), back).ok()) << c.call;
    EXPECT_TRUE(back.log.gota);
    EXPECT_EQ(gota.log, back.log);
    EXPECT_EQ(c.call, back.gota_call);
    EXPECT_EQ(gota.record, back.record);
    EXPECT_EQ(gota.contact, back.contact);
    EXPECT_EQ(bytes, encode_change(back));
  }
}

TEST(ClubChange, EveryFaultOfTheGotaStationsCallIsRefused) {
  using Bytes = std::vector<uint8_t>;
  const size_t call_at = kRecord;  // after the mode of a log change
  struct Case {
    const char* what;
    std::function<void(Bytes&)> fault;
    ChangeRefusal refusal;
  } cases[] = {
      {"its call's length 0", [=](Bytes& b) { b[call_at] = 0; }, ChangeRefusal::kStation},
      {"its call's length 11", [=](Bytes& b) { b[call_at] = 11; }, ChangeRefusal::kStation},
      {"its call's length one short", [=](Bytes& b) { b[call_at] = 4; }, ChangeRefusal::kSize},
      {"its call's length one over", [=](Bytes& b) { b[call_at] = 6; }, ChangeRefusal::kSize},
      {"its call in lower case", [=](Bytes& b) { b[call_at + 1] = 'w'; }, ChangeRefusal::kStation},
      {"its call with a blank", [=](Bytes& b) { b[call_at + 3] = ' '; }, ChangeRefusal::kStation},
      {"its call without a digit", [=](Bytes& b) { b[call_at + 2] = 'X'; }, ChangeRefusal::kStation},
      {"its call with a NUL", [=](Bytes& b) { b[call_at + 5] = 0; }, ChangeRefusal::kStation},
      {"cut before its call", [=](Bytes& b) { b.resize(call_at); }, ChangeRefusal::kSize},
      {"cut after its call", [=](Bytes& b) { b.resize(call_at + 6); }, ChangeRefusal::kSize},
      {"version 1 with a call", [=](Bytes& b) { b[0] = 1; }, ChangeRefusal::kSize},
  };
  for (const Case& c : cases) {
    Bytes b = encode_change(gota_change_of(ChangeKind::kLog));
    c.fault(b);
    const ChangeCheck check = decode(b);
    EXPECT_EQ(c.refusal, check.refusal) << c.what << ": " << check.why.reason;
    EXPECT_FALSE(check.why.reason.empty()) << c.what;
  }
  // A main station's change read as version 2 takes the record's first byte
  // for the call's length: never a change.
  Bytes relabelled = bytes_of(ChangeKind::kLog);
  relabelled[0] = 2;
  EXPECT_FALSE(decode(relabelled).ok());
  // Nothing is sent that the decoder would refuse.
  for (const char* call : {"", "W9 GTA", "GOTA", "w9gta", "W9GTAW9GTAW"})
    EXPECT_EQ(ChangeRefusal::kStation, check_change(gota_change_of(ChangeKind::kLog, call)).refusal) << call;
  Change main_with_call = change_of(ChangeKind::kEdit);
  main_with_call.gota_call = "W9GTA";
  EXPECT_EQ(ChangeRefusal::kStation, check_change(main_with_call).refusal);
  EXPECT_STREQ("station", refusal_name(ChangeRefusal::kStation));
}

TEST(ClubChange, DatesOfTheCalendarAreTaken) {
  struct Case {
    uint8_t month, day, year;  // years since 1900
    bool taken;
  } cases[] = {
      {2, 29, 124, true},   // 2024, a leap year
      {2, 29, 100, true},   // 2000, divisible by 400
      {2, 29, 200, false},  // 2100, not a leap year
      {12, 31, 255, true},  // 2155, the last year the record holds
      {1, 1, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = bytes_of(ChangeKind::kLog);
    b[kRecord + 40] = c.month;
    b[kRecord + 41] = c.day;
    b[kRecord + 42] = c.year;
    EXPECT_EQ(c.taken, decode(b).ok()) << int{c.month} << "/" << int{c.day} << "/" << int{c.year};
  }
}

TEST(ClubChange, EditAndDeleteNameTheirContact) {
  std::vector<uint8_t> edit = bytes_of(ChangeKind::kEdit);
  std::fill(edit.begin() + 21, edit.begin() + 33, 0);  // contact instance and counter
  EXPECT_EQ(ChangeRefusal::kContact, decode(edit).refusal);
  std::vector<uint8_t> remove = bytes_of(ChangeKind::kDelete);
  remove[29] = remove[30] = remove[31] = remove[32] = 0;  // contact counter 0
  EXPECT_EQ(ChangeRefusal::kContact, decode(remove).refusal);
}

TEST(ClubChange, ChangesThatCannotTravelAreRefusedBeforeEncoding) {
  Change logged = change_of(ChangeKind::kLog);
  logged.contact = {kInstance, 6};
  EXPECT_EQ(ChangeRefusal::kContact, check_change(logged).refusal);  // a contact logged under another's id
  Change removed = change_of(ChangeKind::kDelete);
  removed.record[0] = 'X';
  EXPECT_EQ(ChangeRefusal::kRecord, check_change(removed).refusal);
  Change unnamed = change_of(ChangeKind::kEdit);
  unnamed.origin = "";
  EXPECT_EQ(ChangeRefusal::kName, check_change(unnamed).refusal);
}

// Every piece of a sound message is refused, never read past its end.
TEST(ClubChange, EveryCutOfAChangeIsRefused) {
  for (ChangeKind kind : {ChangeKind::kLog, ChangeKind::kEdit, ChangeKind::kDelete}) {
    for (const std::vector<uint8_t>& whole : {bytes_of(kind), encode_change(gota_change_of(kind))}) {
      for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<uint8_t> piece(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(decode(piece).ok()) << size;
        const size_t told = change_size_of_head(piece.data(), piece.size());
        EXPECT_TRUE(told == 0 || told == whole.size()) << size;
      }
    }
  }
}

// A message speaks for its own position only, but for a heal copy on a
// position's heal subject.
TEST(ClubChange, AMessageSpeaksOnlyForItsOwnPositionButForAHealCopy) {
  const Change c = change_of(ChangeKind::kLog);
  const std::vector<uint8_t> b = encode_change(c);
  const std::string id = change_id_text(c.id);
  struct Case {
    const char* what;
    std::string tail;
    std::string id;
    ChangeRefusal refusal;
  } cases[] = {
      {"its own subject and id", "TENT-2", id, ChangeRefusal::kNone},
      {"another position's subject", "TENT-3", id, ChangeRefusal::kSubject},
      {"a subject below its own", "TENT-2.x", id, ChangeRefusal::kSubject},
      {"its own heal subject", heal_subject_tail("TENT-2"), id, ChangeRefusal::kNone},
      {"another position's heal subject: a copy", heal_subject_tail("TENT-3"), id, ChangeRefusal::kNone},
      {"a heal subject of no position", heal_subject_tail("tent-3"), id, ChangeRefusal::kSubject},
      {"a heal subject of none", "heal.", id, ChangeRefusal::kSubject},
      {"heal alone", "heal", id, ChangeRefusal::kSubject},
      {"below a heal subject", heal_subject_tail("TENT-3") + ".x", id, ChangeRefusal::kSubject},
      {"a heal copy under another change's id", heal_subject_tail("TENT-3"), change_id_text({kInstance, 8}),
       ChangeRefusal::kMessageId},
      {"no message id", "TENT-2", "", ChangeRefusal::kMessageId},
      {"another change's id", "TENT-2", change_id_text({kInstance, 8}), ChangeRefusal::kMessageId},
      {"its id in upper case", "TENT-2", "00C0FFEE12345678-7", ChangeRefusal::kMessageId},
      {"its id and an unguessable part", "TENT-2", id + "-0123456789abcdef", ChangeRefusal::kNone},
      {"a part one digit short", "TENT-2", id + "-0123456789abcde", ChangeRefusal::kMessageId},
      {"a part in upper case", "TENT-2", id + "-0123456789ABCDEF", ChangeRefusal::kMessageId},
      {"another change's id and a part", "TENT-2", change_id_text({kInstance, 8}) + "-0123456789abcdef",
       ChangeRefusal::kMessageId},
  };
  for (const Case& k : cases) {
    Change back;
    EXPECT_EQ(k.refusal, decode_message(k.tail, k.id, b.data(), b.size(), back).refusal) << k.what;
  }
}

TEST(ClubIdentity, ChangeIdTextRoundTrips) {
  EXPECT_EQ("00c0ffee12345678-7", change_id_text({kInstance, 7}));
  EXPECT_EQ("ffffffffffffffff-4294967295", change_id_text({~0ull, UINT32_MAX}));
  for (ChangeId id : {ChangeId{1, 1}, ChangeId{kInstance, 7}, ChangeId{~0ull, UINT32_MAX}}) {
    ChangeId back;
    ASSERT_TRUE(parse_change_id(change_id_text(id), back));
    EXPECT_EQ(id, back);
  }
}

TEST(ClubIdentity, OnlyTheOneTextOfAnIdIsRead) {
  const char* refused[] = {
      "",
      "00c0ffee12345678",             // no counter
      "00c0ffee12345678-",            // empty counter
      "00c0ffee12345678-0",           // counter 0
      "00c0ffee12345678-07",          // a leading zero
      "00c0ffee12345678-4294967296",  // past 32 bits
      "00C0FFEE12345678-7",           // upper-case hex
      "0c0ffee12345678-7",            // 15 digits
      "000c0ffee12345678-7",          // 17 digits
      "0000000000000000-7",           // instance 0
      "00c0ffee12345678+7",           // another separator
      "00c0ffee12345678-7 ",          // a blank after
      "00c0ffee1234567g-7",           // no hex digit
  };
  for (const char* text : refused) {
    ChangeId id;
    EXPECT_FALSE(parse_change_id(text, id)) << text;
  }
}

TEST(ClubIdentity, PositionNames) {
  struct Case {
    const char* given;
    const char* name;       // from --position
    const char* from_host;  // from the host name
  } cases[] = {
      {"TENT-2", "TENT-2", "TENT-2"},
      {"tent2", "TENT2", "TENT2"},
      {"A", "A", "A"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},  // 15: the longest
      {"ABCDEFGHIJKLMNOP", "", "ABCDEFGHIJKLMNO"},                // a host name is cut
      {"", "", ""},
      {"field.local", "", "FIELD"},
      {"my_laptop", "", "MY-LAPTOP"},
      {"tent 2", "", ""},
      {"t\xc3\xa9nt", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, position_name_from(c.given)) << c.given;
    EXPECT_EQ(c.from_host, position_name_from_host(c.given)) << c.given;
    EXPECT_EQ(*c.name != '\0', is_position_name(c.given) || position_name_from(c.given) != "") << c.given;
  }
}

}  // namespace
