// What a position keeps so that a restart or a crash neither loses nor
// repeats anything: the state file, the club journal over it, and how the
// two bring back the club log as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "domain/club/club_bytes.h"
#include "unit/club_fixture.h"

namespace {

constexpr uint64_t kA = 0xA1, kB = 0xB2;

// A club log with something of everything: contacts of two positions in two
// logs, a deleted one, and waiting changes of each kind with each answer.
struct Busy {
  FakeHub hub;
  ClubPosition tent_a{"TENT-A", kA};
  ClubPosition tent_b{"TENT-B", kB};
  Busy() {
    tent_b.log(k20CW, club_record("W2XXX"));
    tent_b.log(k40CW, club_record("W2YYY"));
    tent_b.log(k40CW, club_record("W2ZZZ"));
    tent_b.send_all(hub);
    tent_a.receive(hub);
    tent_b.remove(k40CW, 1);
    tent_b.send_all(hub);
    hub.inject("TENT-B", "junk", {1, 2, 3});  // counted as refused
    tent_a.receive(hub);
    tent_a.log(k20CW, club_record("K1AAA"));  // stored, not yet back
    tent_a.send_one(hub);
    tent_a.log(k20CW, club_record("K1BBB"));  // refused for good
    tent_a.refuse_one();
    tent_a.edit(k20CW, 0, club_record("W2XXY"));  // not yet answered
    tent_a.remove(k40CW, 0);
  }
};

TEST(ClubState, RoundTripsEverything) {
  Busy t;
  const ClubLog& a = t.tent_a.club();
  const std::vector<uint8_t> bytes = a.encode_state();
  ClubLog back("TENT-A", 0x5151);
  ASSERT_TRUE(back.restore(bytes).ok());
  EXPECT_EQ(bytes, back.encode_state());
  EXPECT_EQ(a.last_sequence(), back.last_sequence());
  EXPECT_EQ(a.counts(), back.counts());
  EXPECT_EQ(1u, back.counts().refused);
  EXPECT_EQ(4u, back.waiting_changes());
  EXPECT_EQ(2u, back.unsent_changes());
  EXPECT_EQ(1u, back.refused_changes());
  for (LogRef log : ClubPosition::all_logs()) {
    ASSERT_EQ(a.records(log), back.records(log));
    for (size_t i = 0; i < a.size(log); ++i) {
      EXPECT_EQ(a.contact_id(log, static_cast<int>(i)), back.contact_id(log, static_cast<int>(i)));
      EXPECT_EQ(a.waiting(log, static_cast<int>(i)), back.waiting(log, static_cast<int>(i)));
    }
  }
  EXPECT_EQ((std::vector<std::string>{"W2XXY", "K1AAA", "K1BBB"}), calls_of(back.records(k20CW)));
  EXPECT_TRUE(back.records(k40CW).empty());
  const std::vector<Outgoing> unsent = back.unsent();
  ASSERT_EQ(2u, unsent.size());
  EXPECT_EQ(a.unsent()[0].data, unsent[0].data);
  EXPECT_EQ("TENT-A", unsent[0].subject_tail);
}

TEST(ClubState, AnyDamageIsRefusedAndLeavesNothing) {
  Busy t;
  const std::vector<uint8_t> bytes = t.tent_a.club().encode_state();
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> damaged = bytes;
    damaged[i] ^= 0x10;
    ClubLog back("TENT-A", 1);
    EXPECT_FALSE(back.restore(damaged).ok()) << "byte " << i;
    EXPECT_EQ(0u, back.last_sequence());
    EXPECT_EQ(0u, back.waiting_changes());
  }
  for (size_t size = 0; size < bytes.size(); ++size) {
    ClubLog back("TENT-A", 1);
    EXPECT_FALSE(
        back.restore(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))).ok())
        << size;
  }
}

// A state file written by hand from its layout, with one waiting change
// and one contact; each case spoils one thing and seals it with a good CRC.
struct HandState {
  // 1: no identity, the logs of the bands up to 2 m; 2: with the identity,
  // the same logs; 3: with the identity, the logs of every band; 4: with
  // the identity and the GOTA call, every band of both stations
  uint8_t version = 2;
  uint64_t club_identity = 0x5eed5eed5eed5eedull;
  int64_t stream_created_ns = 1767225600000000000;
  std::string gota_call = "W9GTA";  // version 4, with no counters passed over
  std::string name = "TENT-A";
  uint64_t last_sequence = 5;
  std::vector<std::pair<uint64_t, uint32_t>> origins = {{kB, 2}};
  std::string origin_name = "TENT-B";
  uint8_t answer = 1;
  uint64_t answer_sequence = 6;
  std::vector<uint8_t> waiting;                                           // the bytes of one change; none when empty
  std::vector<std::pair<ContactId, uint64_t>> contacts = {{{kB, 1}, 4}};  // of `log`
  LogRef log = k20CW;
  ClubRecord record = club_record("W2XXX");
  std::vector<uint8_t> extra;

  HandState() {
    Change c;
    c.origin = "TENT-A";
    c.id = {kA, 1};
    c.contact = c.id;
    c.log = k20CW;
    c.record = club_record("K1AAA");
    waiting = encode_change(c);
  }
  std::vector<uint8_t> bytes() const {
    ByteWriter out;
    out.raw(reinterpret_cast<const uint8_t*>("VKCL"), 4);
    out.u8(version);
    out.short_text(name);
    if (version >= 2) {
      out.u64(club_identity);
      out.u64(static_cast<uint64_t>(stream_created_ns));
    }
    if (version >= 4) out.short_text(gota_call);
    out.u64(last_sequence);
    for (uint64_t count : {2, 0, 0, 0, 0}) out.u64(count);
    out.short_text("");
    out.u32(static_cast<uint32_t>(origins.size()));
    for (const auto& o : origins) {
      out.u64(o.first);
      out.u32(o.second);
      out.short_text(origin_name);
      if (version >= 4) out.u32(0);  // no counters passed over
    }
    out.u32(waiting.empty() ? 0 : 1);
    if (!waiting.empty()) {
      out.u8(answer);
      out.u64(answer_sequence);
      out.u8(static_cast<uint8_t>(waiting.size()));
      out.raw(waiting);
    }
    const int logs = version == 4   ? kClubLogCount
                     : version == 3 ? kClubStationLogCount
                                    : kStoredBandCount * kClubModeCount;
    for (int n = 0; n < logs; ++n) {
      if (LogRef::of_number(n) != log) {
        out.u32(0);
        continue;
      }
      out.u32(static_cast<uint32_t>(contacts.size()));
      for (const auto& c : contacts) {
        out.u64(c.first.instance);
        out.u32(c.first.counter);
        out.u64(c.second);
        out.raw(record.data(), record.size());
        if (version >= 2) {
          out.u64(0);  // never edited
          out.u32(0);
          out.u64(0);
        }
      }
    }
    if (version >= 2) out.u32(0);  // no contact deleted
    out.raw(extra);
    out.u32(club_crc32(out.bytes()));
    return out.bytes();
  }
};

// The first layout stays while no band from 6 m up has a contact, so that
// a club of today keeps its file byte for byte; a contact there brings the
// layout of every band.
TEST(ClubState, TheLayoutIsAsWritten) {
  const struct {
    LogRef log;
    uint8_t version;
    const char* what;
  } kCases[] = {
      {k20CW, 2, "20 CW: the first bands' layout"},
      {{club_band_index("02"), 3}, 2, "the last log of the first layout"},
      {{club_band_index("06"), 0}, 3, "6 m CW: every band"},
      {{club_band_index("SAT"), 3}, 3, "satellite DIG: the last log of the main station"},
      {{3, 0, true}, 4, "the GOTA station's 20 CW: both stations"},
      {{club_band_index("SAT"), 3, true}, 4, "the GOTA station's satellite DIG: the last log of all"},
      {k20CW, 4, "a GOTA call known: both stations"},
  };
  for (const auto& c : kCases) {
    HandState hand;
    hand.log = c.log;
    hand.version = c.version;
    ClubLog back("TENT-A", 9);
    ASSERT_TRUE(back.restore(hand.bytes()).ok()) << c.what;
    EXPECT_EQ(hand.bytes(), back.encode_state()) << c.what;
    const std::vector<std::string> here = calls_of(back.records(c.log));
    EXPECT_EQ("W2XXX", here.empty() ? "" : here.front()) << c.what;
    EXPECT_EQ("K1AAA", calls_of(back.records(k20CW)).back()) << c.what;  // the waiting change
    EXPECT_EQ(0u, back.unsent_changes()) << c.what;                      // stored at 6
    EXPECT_EQ(c.version == 4 ? "W9GTA" : "", back.gota_call()) << c.what;
  }
  // The layout of both stations that knows no GOTA station and holds none of
  // its contacts is read, and written back in the first layout.
  HandState no_gota;
  no_gota.version = 4;
  no_gota.gota_call = "";
  ClubLog plain("TENT-A", 9);
  ASSERT_TRUE(plain.restore(no_gota.bytes()).ok());
  EXPECT_EQ(HandState().bytes(), plain.encode_state());
  // Every band's layout with nothing from 6 m up is read, and written back
  // in the first layout.
  HandState every;
  every.version = 3;
  HandState first;
  ClubLog back("TENT-A", 9);
  ASSERT_TRUE(back.restore(every.bytes()).ok());
  EXPECT_EQ(first.bytes(), back.encode_state());
  EXPECT_EQ(first.club_identity, back.club_identity());
  EXPECT_EQ(first.stream_created_ns, back.stream_created_ns());
  // A folder of the oldest layout opens: the club log not yet named.
  HandState oldest;
  oldest.version = 1;
  ClubLog older("TENT-A", 9);
  ASSERT_TRUE(older.restore(oldest.bytes()).ok());
  EXPECT_EQ(0u, older.club_identity());
  EXPECT_EQ(calls_of(back.records(k20CW)), calls_of(older.records(k20CW)));
  EXPECT_EQ((std::vector<std::string>{"W2XXX", "K1AAA"}), calls_of(back.records(k20CW)));
  EXPECT_TRUE(back.waiting(k20CW, 1));
  EXPECT_EQ(0u, back.unsent_changes());  // stored at 6
}

// The counters passed over stay in the state file (its layout 4), so that a
// change the hub brings late is applied after a restart as it would have
// been before; once none is left, the file is back in its usual layout.
TEST(ClubState, CountersPassedOverOutliveARestart) {
  FakeHub hub;
  ClubPosition b{"TENT-B", kB};
  auto logged_by_c = [](uint32_t counter, const char* call) {
    Change c;
    c.origin = "TENT-C";
    c.id = {0xC3, counter};
    c.contact = c.id;
    c.log = k20CW;
    c.record = club_record(call);
    return c;
  };
  for (uint32_t counter : {1u, 4u}) {
    const Change c = logged_by_c(counter, counter == 1 ? "N3AAA" : "N3DDD");
    hub.inject(c.origin, change_id_text(c.id), encode_change(c));
  }
  b.receive(hub);
  b.checkpoint();
  EXPECT_EQ(4, b.state()[4]);
  ClubLog back("TENT-B", 9);
  ASSERT_TRUE(back.restore(b.state()).ok());
  EXPECT_EQ(b.state(), back.encode_state());
  b.restart(0xB3);
  for (uint32_t counter : {3u, 2u, 3u}) {
    const Change c = logged_by_c(counter, counter == 2 ? "N3BBB" : "N3CCC");
    hub.inject(c.origin, change_id_text(c.id), encode_change(c));
  }
  b.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"N3AAA", "N3DDD", "N3CCC", "N3BBB"}), calls_of(b.club().records(k20CW)));
  EXPECT_EQ(1u, b.club().counts().repeats);
  b.checkpoint();
  EXPECT_EQ(2, b.state()[4]);
}

TEST(ClubState, EveryFaultBehindASoundCheckIsRefused) {
  struct Case {
    const char* what;
    std::function<void(HandState&)> fault;
  } cases[] = {
      {"another position's", [](HandState& h) { h.name = "TENT-B"; }},
      {"sequence with its top bit", [](HandState& h) { h.last_sequence = uint64_t{1} << 63; }},
      {"instances out of order",
       [](HandState& h) {
         h.origins = {{kB, 2}, {kA, 1}};
       }},
      {"an instance twice",
       [](HandState& h) {
         h.origins = {{kB, 2}, {kB, 3}};
       }},
      {"an instance 0",
       [](HandState& h) {
         h.origins = {{0, 2}, {kB, 2}};
       }},
      {"a highest counter 0",
       [](HandState& h) {
         h.origins = {{kB, 0}};
       }},
      {"an owner unfit", [](HandState& h) { h.origin_name = "tent-b"; }},
      {"an answer of 3", [](HandState& h) { h.answer = 3; }},
      {"stored with no sequence", [](HandState& h) { h.answer_sequence = 0; }},
      {"no answer with a sequence", [](HandState& h) { h.answer = 0; }},
      {"a waiting change that is no change", [](HandState& h) { h.waiting[0] = 9; }},
      {"a waiting change of another position", [](HandState& h) { h.waiting[5] = 'B'; }},
      {"a contact of a sequence to come",
       [](HandState& h) {
         h.contacts = {{{kB, 1}, 6}};
       }},
      {"a contact at sequence 0",
       [](HandState& h) {
         h.contacts = {{{kB, 1}, 0}};
       }},
      {"contacts out of order",
       [](HandState& h) {
         h.contacts = {{{kB, 1}, 4}, {{kB, 2}, 3}};
       }},
      {"a contact twice",
       [](HandState& h) {
         h.contacts = {{{kB, 1}, 3}, {{kB, 1}, 4}};
       }},
      {"a contact of a counter never applied",
       [](HandState& h) {
         h.contacts = {{{kB, 3}, 4}};
       }},
      {"a contact of an instance never seen",
       [](HandState& h) {
         h.contacts = {{{kA, 7}, 4}};
       }},
      {"a contact's record unfit", [](HandState& h) { h.record[kRecordCall] = 'w'; }},
      {"a waiting contact that is delivered",
       [](HandState& h) {
         h.origins = {{kA, 1}, {kB, 2}};
         h.contacts = {{{kA, 1}, 4}};
       }},
      {"a byte more", [](HandState& h) { h.extra = {0}; }},
      {"a GOTA call in lower case",
       [](HandState& h) {
         h.version = 4;
         h.gota_call = "w9gta";
       }},
      {"a GOTA call with no digit",
       [](HandState& h) {
         h.version = 4;
         h.gota_call = "WXGTA";
       }},
      {"a GOTA call of 11 characters",
       [](HandState& h) {
         h.version = 4;
         h.gota_call = "W9GTAW9GTAW";
       }},
  };
  for (const Case& c : cases) {
    HandState hand;
    c.fault(hand);
    ClubLog back("TENT-A", 9);
    EXPECT_FALSE(back.restore(hand.bytes()).ok()) << c.what;
    EXPECT_EQ(0u, back.size(k20CW)) << c.what;
  }
}

// The waiting changes of a damaged state file are found whole, of the main
// station (version 1) and of the GOTA station (version 2) alike.
TEST(ClubState, TheWaitingChangesOfBothStationsAreSalvaged) {
  ClubLog club("TENT-A", kA);
  std::vector<std::vector<uint8_t>> made;
  for (const auto& [log, call] : std::vector<std::pair<LogRef, std::string>>{
           {k20CW, ""}, {{3, 0, true}, "W9GTA"}, {{club_band_index("SAT"), 1, true}, "KD9ABC/9"}, {k40CW, ""}}) {
    const Prepared p = club.prepare_log(log, club_record("K1AR"), call);
    ASSERT_TRUE(p.ok()) << p.why.reason;
    ASSERT_TRUE(club.commit(p.local).ok());
    made.push_back(p.local.data);
  }
  std::vector<uint8_t> damaged = club.encode_state();
  damaged[5] ^= 0x40;  // the name's length: nothing before the changes reads
  damaged.back() ^= 0x01;
  ClubLog back("TENT-A", kA + 1);
  EXPECT_FALSE(back.restore(damaged).ok());
  EXPECT_EQ(made, back.salvage_waiting(damaged));
  for (const std::vector<uint8_t>& change : back.salvage_waiting(damaged)) EXPECT_TRUE(back.keep_waiting(change));
  EXPECT_EQ((std::vector<std::string>{"K1AR"}), calls_of(back.records({3, 0, true})));
  EXPECT_EQ((std::vector<std::string>{"K1AR"}), calls_of(back.records(k20CW)));
  EXPECT_EQ(4u, back.unsent_changes());
}

// --- The club journal.

std::vector<ClubEvent> some_events() {
  Busy t;
  const ClubJournal read = read_club_journal(t.tent_a.journal(), {});
  return read.events;
}

TEST(ClubJournal, EachKindOfRecordRoundTrips) {
  const std::vector<ClubEvent> events = some_events();
  std::set<ClubEventKind> kinds;
  std::vector<uint8_t> journal = club_journal_header({});
  for (const ClubEvent& e : events) {
    kinds.insert(e.kind);
    const std::vector<uint8_t> record = club_journal_record(e);
    journal.insert(journal.end(), record.begin(), record.end());
  }
  EXPECT_EQ(4u, kinds.size());  // C, R, X and K
  const ClubJournal back = read_club_journal(journal, {});
  ASSERT_EQ(events.size(), back.events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, back.events[i].kind);
    EXPECT_EQ(events[i].change, back.events[i].change);
    EXPECT_EQ(events[i].sequence, back.events[i].sequence);
    EXPECT_EQ(events[i].id, back.events[i].id);
    EXPECT_EQ(events[i].refused, back.events[i].refused);
    EXPECT_EQ(events[i].reason, back.events[i].reason);
  }
  EXPECT_EQ(journal.size(), back.valid_bytes);
  EXPECT_FALSE(back.torn_tail || back.damaged || back.not_ours || back.done);
}

TEST(ClubJournal, ALastRecordCutShortIsTorn) {
  Busy t;
  const std::vector<uint8_t>& whole = t.tent_a.journal();
  const ClubJournal all = read_club_journal(whole, {});
  ASSERT_GE(all.events.size(), 2u);
  const ClubEvent& last = all.events.back();
  for (size_t cut = last.begin + 1; cut < whole.size(); ++cut) {
    const ClubJournal read =
        read_club_journal(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), {});
    EXPECT_TRUE(read.torn_tail) << cut;
    EXPECT_FALSE(read.damaged) << cut;
    EXPECT_EQ(all.events.size() - 1, read.events.size());
    EXPECT_EQ(last.begin, read.valid_bytes);
  }
}

// Each record has its own check: a flipped byte loses its record, and the
// sound records after it are still read.
TEST(ClubJournal, AnyFlippedByteOfARecordLosesThatRecordOnly) {
  Busy t;
  const std::vector<uint8_t>& whole = t.tent_a.journal();
  const ClubJournal all = read_club_journal(whole, {});
  for (size_t k = 0; k < all.events.size(); ++k) {
    const ClubEvent& e = all.events[k];
    for (size_t i = e.begin; i < e.end; ++i) {
      std::vector<uint8_t> damaged = whole;
      damaged[i] ^= 0x01;
      const ClubJournal read = read_club_journal(damaged, {});
      // A flip in the length of the last record may make it look cut short;
      // of any other, it claims more than a record of its type can hold.
      EXPECT_TRUE(read.damaged || (read.torn_tail && k + 1 == all.events.size())) << k << " " << i;
      EXPECT_EQ(k, read.events.size());
      EXPECT_EQ(e.begin, read.valid_bytes);
      ASSERT_EQ(all.events.size() - k - 1, read.past_damage.size()) << k << " " << i;
      for (size_t after = 0; after < read.past_damage.size(); ++after)
        EXPECT_EQ(all.events[k + 1 + after].change, read.past_damage[after].change) << k << " " << i;
    }
  }
}

TEST(ClubJournal, AJournalOfAnotherStateIsNotOurs) {
  Busy t;
  const ClubJournal read = read_club_journal(t.tent_a.journal(), std::vector<uint8_t>{1, 2, 3});
  EXPECT_TRUE(read.not_ours);
  EXPECT_TRUE(read.events.empty());
  EXPECT_TRUE(read_club_journal({'C', 0, 0}, {}).damaged);  // no header first
  std::vector<uint8_t> two_headers = club_journal_header({});
  const std::vector<uint8_t> again = club_journal_header({});
  two_headers.insert(two_headers.end(), again.begin(), again.end());
  EXPECT_TRUE(read_club_journal(two_headers, {}).damaged);
  std::vector<uint8_t> version2 = club_journal_header({});
  version2[3] = 2;
  const uint32_t crc = club_crc32(version2.data(), version2.size() - 4);
  for (int i = 0; i < 4; ++i)
    version2[version2.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  EXPECT_TRUE(read_club_journal(version2, {}).damaged);
}

// The steps of writing the state file, and a crash after each.
TEST(ClubJournal, ACrashAtEachStepOfWritingTheStateLosesNothing) {
  Busy t;
  const std::vector<uint8_t> old_state = t.tent_a.state();  // none yet
  const std::vector<uint8_t> new_state = t.tent_a.club().encode_state();
  std::vector<uint8_t> journal = t.tent_a.journal();
  const std::vector<uint8_t> mark = club_journal_mark(new_state);
  journal.insert(journal.end(), mark.begin(), mark.end());
  struct Step {
    const char* what;
    std::vector<uint8_t> state;
    std::vector<uint8_t> journal;
    bool done;
  } steps[] = {
      {"the mark torn", old_state, std::vector<uint8_t>(journal.begin(), journal.end() - 3), false},
      {"the mark written", old_state, journal, false},
      {"the state written", new_state, journal, true},
      {"the new journal begun", new_state, club_journal_header(new_state), false},
  };
  for (const Step& s : steps) {
    ClubLog back("TENT-A", 7);
    if (!s.state.empty()) {
      ASSERT_TRUE(back.restore(s.state).ok()) << s.what;
    }
    const ClubJournal read = read_club_journal(s.journal, s.state);
    EXPECT_FALSE(read.damaged || read.not_ours) << s.what;
    EXPECT_EQ(s.done, read.done) << s.what;
    EXPECT_TRUE(replay_club_journal(back, read).fits) << s.what;
    EXPECT_EQ(new_state, back.encode_state()) << s.what;
  }
}

// A mark of a state file that never reached the disk is passed over, and the
// events after it count over the old state.
TEST(ClubJournal, AMarkOfAStateNeverWrittenIsPassedOver) {
  Busy t;
  std::vector<uint8_t> journal = t.tent_a.journal();
  const std::vector<uint8_t> mark = club_journal_mark(std::vector<uint8_t>{9, 9, 9});
  journal.insert(journal.end(), mark.begin(), mark.end());
  t.tent_a.journal() = journal;
  t.tent_a.log(k20CW, club_record("K1CCC"));
  const std::vector<uint8_t> expected = t.tent_a.club().encode_state();
  t.tent_a.restart(0x77);
  EXPECT_EQ(expected, t.tent_a.club().encode_state());
}

// From an event that does not fit, this position's own changes are kept as
// waiting; the stream's are left for the hub to give again.
TEST(ClubJournal, AnEventThatDoesNotFitStopsTheReplayAndKeepsWhatWasMadeHere) {
  Busy t;
  std::vector<uint8_t> journal = t.tent_a.journal();
  const size_t good = journal.size();
  Change edit;
  edit.origin = "TENT-A";
  edit.id = {kA, 99};
  edit.kind = ChangeKind::kEdit;
  edit.contact = {kA, 98};  // no such contact
  edit.log = k20CW;
  edit.record = club_record("K1XYZ");
  ClubEvent event;
  event.change = encode_change(edit);
  const std::vector<uint8_t> record = club_journal_record(event);
  journal.insert(journal.end(), record.begin(), record.end());
  t.tent_a.log(k20CW, club_record("K1DDD"));  // after it: kept as waiting
  const std::vector<uint8_t> after = t.tent_a.journal();
  journal.insert(journal.end(), after.begin() + static_cast<std::ptrdiff_t>(good), after.end());
  ClubLog back("TENT-A", 3);
  const ClubJournal read = read_club_journal(journal, {});
  ASSERT_FALSE(read.damaged);
  const ClubReplay replay = replay_club_journal(back, read);
  EXPECT_FALSE(replay.fits);
  EXPECT_EQ(good, replay.fitting_bytes);
  EXPECT_EQ(read.events.size() - 2, replay.applied);
  EXPECT_EQ(1u, replay.kept);
  const std::vector<std::string> calls = calls_of(back.records(k20CW));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("K1DDD", calls.back());
  EXPECT_EQ(1u, std::count(calls.begin(), calls.end(), "K1DDD"));
}

// A delivered change journaled again at a place of the stream already
// applied is applied once: its contact stands once, the place applied is not
// set back, and the stream taken again from its start changes nothing.
TEST(ClubJournal, ADeliveryOfAPlaceAlreadyAppliedIsReplayedOnce) {
  FakeHub hub;
  ClubPosition a{"TENT-A", kA}, b{"TENT-B", kB};
  a.log(k20CW, club_record("K1AAA"));
  a.log(k20CW, club_record("K1BBB"));
  a.send_all(hub);
  b.receive(hub);
  std::vector<uint8_t> journal = b.journal();
  const StreamMessage& first = hub.stream().front();
  const std::vector<uint8_t> again = club_journal_delivered(first.sequence, first.data);
  journal.insert(journal.end(), again.begin(), again.end());
  ClubLog back("TENT-B", 9);
  replay_club_journal(back, read_club_journal(journal, {}));
  auto expect_once = [&](const char* when) {
    EXPECT_EQ(calls_of(b.club().records(k20CW)), calls_of(back.records(k20CW))) << when;
    EXPECT_EQ(b.club().last_sequence(), back.last_sequence()) << when;
    EXPECT_EQ(b.club().counts(), back.counts()) << when;
  };
  expect_once("replayed");
  for (const StreamMessage& m : hub.stream())
    EXPECT_EQ(DeliveryOutcome::kAlready, back.deliver(delivery_of(m)).outcome);
  expect_once("delivered again");
}

// The ".log" files written with the state file, or as the club log stands
// after the journal, are its own; a file with a contact logged while no hub
// was named is not, and must not be written over.
TEST(ClubState, TheLogFilesItWroteAreItsOwn) {
  Busy t;
  ClubLog fresh("TENT-A", 2);
  EXPECT_TRUE(fresh.owns_log_file(k20CW, {}));
  EXPECT_FALSE(fresh.owns_log_file(k20CW, log_file_bytes({club_record("W1AW")})));
  t.tent_a.checkpoint();
  const std::vector<uint8_t> written = t.tent_a.club().log_file(k20CW);  // written with the state file
  t.tent_a.log(k20CW, club_record("K1CCC"));
  const std::vector<uint8_t> now = t.tent_a.club().log_file(k20CW);
  t.tent_a.restart(3);
  const ClubLog& back = t.tent_a.club();
  EXPECT_TRUE(back.owns_log_file(k20CW, written));
  EXPECT_TRUE(back.owns_log_file(k20CW, now));
  std::vector<ClubRecord> alone = back.records(k20CW);
  alone.push_back(club_record("N5ALONE"));
  EXPECT_FALSE(back.owns_log_file(k20CW, log_file_bytes(alone)));
  EXPECT_FALSE(back.owns_log_file(k40CW, written));
}

// --- Restarts.

// The same weekend with and without a restart in the middle (the state
// written, more events journaled, then a crash): the same club log.
TEST(ClubRestart, ARestartInTheMiddleEndsAsWithoutIt) {
  auto weekend = [](bool restart_in_the_middle) {
    FakeHub hub;
    ClubPosition a{"TENT-A", kA};
    ClubPosition b{"TENT-B", kB};
    for (int i = 0; i < 10; ++i) {
      a.log(k20CW, club_record("K" + std::to_string(i) + "AA"));
      b.log(k20CW, club_record("W" + std::to_string(i) + "BB"));
      if (i % 3 == 0) a.send_all(hub);
      if (i % 2 == 0) b.send_one(hub);
      a.receive(hub, 2);
    }
    b.edit(k20CW, 0, club_record("W0BC"));
    if (restart_in_the_middle) {
      a.checkpoint();
      a.receive(hub, 3);
      a.send_one(hub, /*answer_lost=*/true);
      a.restart(0xAAA2);
    }
    for (int i = 0; i < 3; ++i) {
      a.send_all(hub);
      b.send_all(hub);
      a.receive(hub);
      b.receive(hub);
    }
    std::vector<std::vector<uint8_t>> logs;
    for (LogRef log : ClubPosition::all_logs()) logs.push_back(a.club().log_file(log));
    EXPECT_EQ(b.club().log_file(k20CW), a.club().log_file(k20CW));
    EXPECT_EQ(0u, a.club().waiting_changes());
    EXPECT_EQ(20u, a.club().size(k20CW));
    return std::make_pair(logs, a.club().encode_state());
  };
  const auto straight = weekend(false);
  const auto restarted = weekend(true);
  EXPECT_EQ(straight.first, restarted.first);
  EXPECT_EQ(straight.second, restarted.second);  // nothing made after the restart: the very same state
}

// A crash after any byte of the journal: the position starts again with what
// the whole records hold, and once it has the stream it ends as the others.
TEST(ClubRestart, ACrashAfterAnyByteOfTheJournalLosesNothing) {
  FakeHub hub;
  ClubPosition a{"TENT-A", kA};
  ClubPosition b{"TENT-B", kB};
  b.log(k20CW, club_record("W2AAA"));
  b.send_all(hub);
  std::vector<std::pair<size_t, std::vector<uint8_t>>> states;  // journal length, state after it
  auto note = [&] { states.push_back({a.journal().size(), a.club().encode_state()}); };
  note();
  a.log(k20CW, club_record("K1AAA"));
  note();
  a.receive(hub);
  note();
  a.send_one(hub);
  note();
  a.edit(k20CW, 0, club_record("W2AAB"));
  note();
  a.receive(hub);
  note();
  a.remove(k20CW, 1);
  note();
  const std::vector<uint8_t> journal = a.journal();
  for (size_t cut = 0; cut <= journal.size(); ++cut) {
    size_t k = 0;
    while (k + 1 < states.size() && states[k + 1].first <= cut) ++k;
    ClubPosition crashed{"TENT-A", kA};
    crashed.journal() = std::vector<uint8_t>(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(cut));
    crashed.restart(0x100 + cut);
    if (cut < states[0].first) {
      EXPECT_EQ(0u, crashed.club().size(k20CW)) << cut;  // a journal torn within its header holds nothing
      continue;
    }
    ASSERT_EQ(states[k].second, crashed.club().encode_state()) << "cut at " << cut;
    crashed.send_all(hub);
    crashed.receive(hub);
  }
  a.send_all(hub);
  a.receive(hub);
  b.receive(hub);
  EXPECT_EQ(b.club().log_file(k20CW), a.club().log_file(k20CW));
  // Every crashed copy resent its waiting changes under their own ids: the
  // stream may hold them many times, each applied once.
  ClubPosition late{"TENT-C", 0xC3};
  late.receive(hub);
  EXPECT_EQ(b.club().log_file(k20CW), late.club().log_file(k20CW));
  EXPECT_EQ((std::vector<std::string>{"W2AAB"}), calls_of(late.club().records(k20CW)));
}

// A folder copied while in use and started elsewhere under the same name:
// each start draws its own instance, so the copy's new changes never clash
// with the ones the first made after the copy.
TEST(ClubRestart, ACopiedFolderNeverReusesAnIdentity) {
  FakeHub hub;
  ClubPosition a{"TENT-A", kA};
  a.log(k20CW, club_record("K1AAA"));
  a.checkpoint();
  ClubPosition copy{"TENT-A", kA};
  copy.take_files(a);
  a.log(k20CW, club_record("K1BBB"));  // made after the copy
  a.send_all(hub);
  copy.restart(0xA1C0);  // the copy starts on another laptop
  copy.log(k20CW, club_record("K1CCC"));
  copy.send_all(hub);
  copy.receive(hub);
  a.receive(hub);
  for (const ClubPosition* p : {&a, &copy})
    EXPECT_EQ((std::vector<std::string>{"K1AAA", "K1BBB", "K1CCC"}), calls_of(p->club().records(k20CW))) << p->name();
}

}  // namespace
