// The order of the club log and what each change does to it: this
// position's waiting contacts after the delivered ones, their place once
// they come back, edits and deletes, changes received twice or past a gap,
// and dupes between positions.
#include <gtest/gtest.h>

#include <functional>

#include "domain/club/club_log.h"
#include "domain/club/club_message_id.h"
#include "unit/club_fixture.h"

namespace {

constexpr uint64_t kA = 0xA1, kB = 0xB2, kC = 0xC3;

struct TwoPositions : ::testing::Test {
  FakeHub hub;
  ClubPosition tent_a{"TENT-A", kA};
  ClubPosition tent_b{"TENT-B", kB};

  // Every change sent and every position up to date.
  void meet() {
    tent_a.send_all(hub);
    tent_b.send_all(hub);
    tent_a.receive(hub);
    tent_b.receive(hub);
  }
  static std::vector<std::string> calls(const ClubPosition& p, LogRef log = k20CW) {
    return calls_of(p.club().records(log));
  }
  static std::vector<bool> dupes(const ClubPosition& p, LogRef log = k20CW) {
    std::vector<bool> flags;
    for (size_t i = 0; i < p.club().size(log); ++i) flags.push_back(p.club().is_dupe(log, static_cast<int>(i)));
    return flags;
  }
  void expect_mirrored() {
    for (const ClubPosition* p : {&tent_a, &tent_b})
      for (LogRef log : ClubPosition::all_logs()) EXPECT_EQ(p->club().records(log), p->list(log)) << p->name();
  }
};

TEST_F(TwoPositions, OwnWaitingContactsStandAfterTheDeliveredOnes) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.log(k20CW, club_record("K1BBB"));
  tent_b.log(k20CW, club_record("W2XXX"));
  tent_b.send_all(hub);
  tent_a.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"W2XXX", "K1AAA", "K1BBB"}), calls(tent_a));
  EXPECT_FALSE(tent_a.club().waiting(k20CW, 0));
  EXPECT_TRUE(tent_a.club().waiting(k20CW, 1));
  EXPECT_TRUE(tent_a.club().waiting(k20CW, 2));
  EXPECT_EQ(2u, tent_a.club().waiting_changes());
  expect_mirrored();
}

// Each contact names the position that logged it, at every position: its
// own while it waits, the instance's owner once the stream brought it, and
// after a restart, whose new instance never made it.
TEST_F(TwoPositions, EachContactNamesThePositionThatLoggedIt) {
  tent_a.log(k20CW, club_record("K1AAA"));
  EXPECT_EQ("TENT-A", tent_a.club().logged_by(k20CW, 0)) << "waiting";
  tent_b.log(k20CW, club_record("W2XXX"));
  meet();
  tent_a.log(k20CW, club_record("K1BBB"));
  tent_a.send_all(hub);
  tent_b.receive(hub);
  const auto named = [](const ClubPosition& p) {
    std::vector<std::string> out;
    for (size_t i = 0; i < p.club().size(k20CW); ++i)
      out.push_back(record_call(p.club().records(k20CW)[i]) + "@" + p.club().logged_by(k20CW, static_cast<int>(i)));
    return out;
  };
  const std::vector<std::string> expected = {"K1AAA@TENT-A", "W2XXX@TENT-B", "K1BBB@TENT-A"};
  EXPECT_EQ(expected, named(tent_a));
  EXPECT_EQ(expected, named(tent_b));
  tent_a.receive(hub);
  tent_a.checkpoint();
  tent_a.restart(kC);
  EXPECT_EQ(expected, named(tent_a)) << "after a restart";
}

TEST_F(TwoPositions, AContactThatComesBackKeepsItsPlaceWithNoListEdit) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.send_all(hub);
  const Delivered back = tent_a.club().deliver(delivery_of(hub.stream().back()));
  EXPECT_EQ(DeliveryOutcome::kApplied, back.outcome);
  EXPECT_TRUE(back.own);
  EXPECT_TRUE(back.edits.empty());
  EXPECT_FALSE(tent_a.club().waiting(k20CW, 0));
  EXPECT_EQ(0u, tent_a.club().waiting_changes());
}

// Own contacts come back interleaved with another position's: each takes its
// stream place, and the list follows by single edits.
TEST_F(TwoPositions, OwnContactsTakeTheirStreamPlacesAmongOthers) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.log(k20CW, club_record("K1BBB"));
  tent_a.send_one(hub);
  tent_b.log(k20CW, club_record("W2XXX"));
  tent_b.send_all(hub);
  tent_a.send_all(hub);
  tent_a.receive(hub, 1);
  EXPECT_EQ((std::vector<std::string>{"K1AAA", "K1BBB"}), calls(tent_a));
  tent_a.receive(hub, 1);
  EXPECT_EQ((std::vector<std::string>{"K1AAA", "W2XXX", "K1BBB"}), calls(tent_a));
  EXPECT_TRUE(tent_a.club().waiting(k20CW, 2));
  tent_a.receive(hub);
  tent_b.receive(hub);
  EXPECT_EQ(calls(tent_b), calls(tent_a));
  EXPECT_EQ(tent_a.club().log_file(k20CW), tent_b.club().log_file(k20CW));
  expect_mirrored();
}

// A change the hub refused for good stays here only; a later one that comes
// back moves before it, by one remove and one insert.
TEST_F(TwoPositions, AContactRefusedByTheHubStaysHereBehindTheOnesThatCameBack) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.log(k20CW, club_record("K1BBB"));
  tent_a.refuse_one();
  tent_a.send_all(hub);
  const Delivered back = tent_a.club().deliver(delivery_of(hub.stream().back()));
  ASSERT_EQ(2u, back.edits.size());
  EXPECT_EQ(ListEdit::Kind::kRemove, back.edits[0].kind);
  EXPECT_EQ(1, back.edits[0].index);
  EXPECT_EQ(ListEdit::Kind::kInsert, back.edits[1].kind);
  EXPECT_EQ(0, back.edits[1].index);
  EXPECT_EQ((std::vector<std::string>{"K1BBB", "K1AAA"}), calls(tent_a));
  EXPECT_EQ(1u, tent_a.club().refused_changes());
  EXPECT_EQ(0u, tent_a.club().unsent_changes());
  tent_b.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"K1BBB"}), calls(tent_b));
  EXPECT_EQ(1u, tent_b.club().counts().gaps);  // counter 1 never reached the stream
  EXPECT_EQ(1u, tent_b.club().counts().applied);
}

TEST_F(TwoPositions, ARemoteContactIsOneInsertAtItsPlace) {
  for (int i = 0; i < 5; ++i) tent_b.log(k20CW, club_record("W" + std::to_string(i) + "XX"));
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_b.send_all(hub);
  for (const StreamMessage& m : hub.stream()) {
    const Delivered d = tent_a.club().deliver(delivery_of(m));
    ASSERT_EQ(1u, d.edits.size());
    EXPECT_EQ(ListEdit::Kind::kInsert, d.edits[0].kind);
    EXPECT_EQ(static_cast<int>(m.sequence) - 1, d.edits[0].index);  // before the waiting one
    EXPECT_EQ(k20CW, d.edits[0].log);
  }
  EXPECT_EQ("K1AAA", calls(tent_a).back());
}

TEST_F(TwoPositions, EditsMadeApartEndAlikeByStreamOrder) {
  tent_a.log(k20CW, club_record("K1AAA"));
  meet();
  tent_a.edit(k20CW, 0, club_record("K1AAB"));
  tent_b.edit(k20CW, 0, club_record("K1AAC"));
  EXPECT_EQ("K1AAB", calls(tent_a)[0]);  // each shows its own while apart
  EXPECT_EQ("K1AAC", calls(tent_b)[0]);
  tent_b.send_all(hub);  // B's edit is stored first
  tent_a.send_all(hub);
  tent_a.receive(hub, 1);
  EXPECT_EQ("K1AAB", calls(tent_a)[0]);  // A's waiting edit still shows over B's delivered one
  tent_a.receive(hub);
  tent_b.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"K1AAB"}), calls(tent_a));  // the last in the stream wins
  EXPECT_EQ(calls(tent_a), calls(tent_b));
  expect_mirrored();
}

TEST_F(TwoPositions, AnEditOfADeletedContactDoesNothing) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.log(k20CW, club_record("K1BBB"));
  meet();
  tent_a.remove(k20CW, 0);
  tent_b.edit(k20CW, 0, club_record("K1AAZ"));
  tent_a.send_all(hub);  // the delete first
  tent_b.send_all(hub);
  tent_b.receive(hub, 1);  // the delete reaches B while its edit waits
  EXPECT_EQ((std::vector<std::string>{"K1BBB"}), calls(tent_b));
  tent_a.receive(hub);
  tent_b.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"K1BBB"}), calls(tent_a));
  EXPECT_EQ(calls(tent_a), calls(tent_b));
  EXPECT_EQ(1u, tent_a.club().counts().no_effect);
  expect_mirrored();
}

TEST_F(TwoPositions, AnEditThenADeleteRemovesTheContact) {
  tent_a.log(k20CW, club_record("K1AAA"));
  meet();
  tent_a.edit(k20CW, 0, club_record("K1AAZ"));
  tent_b.remove(k20CW, 0);
  tent_a.send_all(hub);
  tent_b.send_all(hub);
  meet();
  EXPECT_TRUE(calls(tent_a).empty());
  EXPECT_TRUE(calls(tent_b).empty());
  expect_mirrored();
}

// A change the position could make only from another position's bytes: the
// rules say what each does, alike everywhere.
TEST_F(TwoPositions, ChangesThatDoNothing) {
  tent_a.log(k20CW, club_record("K1AAA"));
  meet();
  const ContactId contact = tent_a.club().contact_id(k20CW, 0);
  auto send = [&](ChangeKind kind, ContactId about, LogRef log, uint32_t counter) {
    Change c;
    c.origin = "TENT-C";
    c.id = {kC, counter};
    c.kind = kind;
    c.contact = kind == ChangeKind::kLog ? c.id : about;
    c.log = log;
    if (kind != ChangeKind::kDelete) c.record = club_record("N3ZZZ");
    const uint64_t sequence = hub.inject("TENT-C", change_id_text(c.id), encode_change(c));
    return tent_a.club().deliver(delivery_of(hub.stream()[sequence - 1])).outcome;
  };
  EXPECT_EQ(DeliveryOutcome::kNoEffect, send(ChangeKind::kEdit, contact, k40CW, 1));  // names another log
  EXPECT_EQ(DeliveryOutcome::kNoEffect, send(ChangeKind::kDelete, contact, k20SSB, 2));
  EXPECT_EQ(DeliveryOutcome::kNoEffect, send(ChangeKind::kEdit, {kC, 99}, k20CW, 3));  // no such contact
  EXPECT_EQ(DeliveryOutcome::kApplied, send(ChangeKind::kDelete, contact, k20CW, 4));
  EXPECT_EQ(DeliveryOutcome::kNoEffect, send(ChangeKind::kEdit, contact, k20CW, 5));  // deleted
  EXPECT_EQ(DeliveryOutcome::kNoEffect, send(ChangeKind::kDelete, contact, k20CW, 6));
  EXPECT_EQ(5u, tent_a.club().counts().no_effect);
  tent_b.receive(hub);
  EXPECT_EQ(tent_a.club().counts(), tent_b.club().counts());
  EXPECT_TRUE(tent_b.club().records(k20CW).empty());
}

// The link sends a change again when the hub's answer is lost. Within the
// duplicate window the hub keeps one; after it, the hub stores a second
// copy, which every position passes over by the counter.
TEST_F(TwoPositions, ACopyStoredTwiceIsAppliedOnce) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.log(k20CW, club_record("K1BBB"));
  tent_a.send_one(hub, /*answer_lost=*/true);
  tent_a.send_one(hub, /*answer_lost=*/true);
  EXPECT_EQ(1u, hub.stream().size());  // within the window: one copy
  hub.pass_duplicate_window();
  tent_a.send_all(hub);
  ASSERT_EQ(3u, hub.stream().size());  // K1AAA twice, then K1BBB
  tent_a.receive(hub);
  tent_b.receive(hub);
  for (const ClubPosition* p : {&tent_a, &tent_b}) {
    EXPECT_EQ((std::vector<std::string>{"K1AAA", "K1BBB"}), calls(*p)) << p->name();
    EXPECT_EQ(1u, p->club().counts().repeats);
    EXPECT_EQ(2u, p->club().counts().applied);
  }
  EXPECT_EQ(0u, tent_a.club().waiting_changes());
  expect_mirrored();
}

TEST_F(TwoPositions, ASequenceHadAlreadyIsPassedOverWithoutAJournalRecord) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.send_all(hub);
  tent_b.receive(hub);
  const Delivered again = tent_b.club().deliver(delivery_of(hub.stream()[0]));
  EXPECT_EQ(DeliveryOutcome::kAlready, again.outcome);
  EXPECT_TRUE(again.journal.empty());
  EXPECT_EQ(1u, tent_b.club().size(k20CW));
  EXPECT_EQ(1u, tent_b.club().counts().applied);
}

// A contact that position TENT-C logged under its instance kC.
Change logged_by_c(uint32_t counter, const char* call) {
  Change c;
  c.origin = "TENT-C";
  c.id = {kC, counter};
  c.contact = c.id;
  c.log = k20CW;
  c.record = club_record(call);
  return c;
}

// A change past a gap in its position's counting is applied; the missing one,
// should it come later, is applied at its place everywhere alike, and once.
TEST_F(TwoPositions, AChangePastAGapIsApplied) {
  for (const Change& c :
       {logged_by_c(1, "N3AAA"), logged_by_c(3, "N3CCC"), logged_by_c(2, "N3BBB"), logged_by_c(2, "N3BBB")})
    hub.inject(c.origin, change_id_text(c.id), encode_change(c));
  tent_a.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"N3AAA", "N3CCC", "N3BBB"}), calls(tent_a));
  EXPECT_EQ(1u, tent_a.club().counts().gaps);
  EXPECT_EQ(1u, tent_a.club().counts().repeats);  // its second copy
}

// A change the link sends again after a later one of its batch was stored
// (the hub lost it the first time) reaches the stream after that one: it
// is applied at its place there, at every position, and the one that made
// it waits for nothing more.
TEST_F(TwoPositions, AChangeStoredAfterALaterOneOfItsPositionIsAppliedAtItsPlace) {
  struct Case {
    const char* what;
    std::function<void(ClubPosition&)> make;  // two changes, after K1AAA and K1BBB went to the stream
    std::vector<std::string> calls;
    std::vector<std::string> classes;  // of the calls
  };
  const Case cases[] = {
      {"two contacts",
       [](ClubPosition& p) {
         p.log(k20CW, club_record("K1CCC"));
         p.log(k20CW, club_record("K1DDD"));
       },
       {"K1AAA", "K1BBB", "K1DDD", "K1CCC"},
       {"2A", "2A", "2A", "2A"}},
      {"edits of two contacts",
       [](ClubPosition& p) {
         p.edit(k20CW, 0, club_record("K1AAA", "3B"));
         p.edit(k20CW, 1, club_record("K1BBB", "4C"));
       },
       {"K1AAA", "K1BBB"},
       {"3B", "4C"}},
      {"two edits of one contact: the later one stays",
       [](ClubPosition& p) {
         p.edit(k20CW, 0, club_record("K1AAA", "3B"));
         p.edit(k20CW, 0, club_record("K1AAA", "5E"));
       },
       {"K1AAA", "K1BBB"},
       {"5E", "2A"}},
      {"a delete and an edit",
       [](ClubPosition& p) {
         p.remove(k20CW, 0);
         p.edit(k20CW, 0, club_record("K1BBB", "4C"));
       },
       {"K1BBB"},
       {"4C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHub fresh;
    ClubPosition maker{"TENT-A", kA};
    ClubPosition other{"TENT-B", kB};
    maker.log(k20CW, club_record("K1AAA"));
    maker.log(k20CW, club_record("K1BBB"));
    maker.send_all(fresh);
    c.make(maker);
    maker.send_first_after_second(fresh);
    for (ClubPosition* p : {&maker, &other}) {
      p->receive(fresh);
      std::vector<std::string> classes;
      for (const ClubRecord& r : p->club().records(k20CW)) {
        LoggedContact contact;
        decode_contact(r.data(), contact);
        classes.push_back(contact.CLASS);
      }
      EXPECT_EQ(c.calls, calls_of(p->club().records(k20CW))) << p->name();
      EXPECT_EQ(c.classes, classes) << p->name();
      for (LogRef log : ClubPosition::all_logs()) EXPECT_EQ(p->club().records(log), p->list(log)) << p->name();
    }
    EXPECT_EQ(0u, maker.club().waiting_changes());
  }
}

// The hub says it stored a change of this position at a place where the
// stream, as this position took it, holds another one (a hub of a cluster
// handed out changes it lost): from that place on, what was taken is not
// what the hub holds. Answered before or after the place came.
TEST_F(TwoPositions, AChangeStoredWhereTheStreamBroughtAnotherIsMisplaced) {
  for (const bool answer_first : {true, false}) {
    SCOPED_TRACE(answer_first ? "answered first" : "the place came first");
    FakeHub fresh;
    ClubPosition maker{"TENT-A", kA};
    ClubPosition other{"TENT-B", kB};
    maker.log(k20CW, club_record("K1AAA"));
    maker.send_all(fresh);
    maker.receive(fresh);
    EXPECT_EQ(0u, maker.club().misplaced_change()) << "back at its place";
    maker.log(k20CW, club_record("K1BBB"));
    if (!answer_first) {
      other.log(k20CW, club_record("K2BBB"));
      other.send_all(fresh);
      maker.receive(fresh);
    }
    // The hub answers "stored at 2", but the stream holds B's change there.
    maker.send_one(fresh, /*answer_lost=*/true);
    const std::vector<uint8_t> record = maker.club().acknowledged(maker.made().back(), 2, false);
    EXPECT_FALSE(record.empty());
    if (answer_first) {
      EXPECT_EQ(0u, maker.club().misplaced_change()) << "its place not yet taken";
      other.log(k20CW, club_record("K2BBB"));
      FakeHub other_history;
      other_history.inject(fresh.stream()[0].subject_tail, fresh.stream()[0].message_id, fresh.stream()[0].data);
      other.send_all(other_history);
      maker.receive(other_history);
    }
    EXPECT_EQ(2u, maker.club().misplaced_change());
  }
}

// A counter far past the last one of its instance would make every later
// change of that position look old: it is refused and counted, and the
// position's next change is taken.
TEST_F(TwoPositions, ACounterThatJumpsIsRefusedAndSilencesNobody) {
  const uint32_t jumps[] = {kMostCounterGap + 2, 4000000000u, UINT32_MAX};
  for (const uint32_t jump : jumps) {
    FakeHub fresh;
    ClubPosition p{"TENT-P", kB};
    for (const Change& c : {logged_by_c(1, "N3AAA"), logged_by_c(jump, "N3JMP"), logged_by_c(2, "N3BBB")})
      fresh.inject(c.origin, change_id_text(c.id), encode_change(c));
    p.receive(fresh);
    EXPECT_EQ((std::vector<std::string>{"N3AAA", "N3BBB"}), calls_of(p.club().records(k20CW))) << jump;
    EXPECT_EQ(1u, p.club().counts().refused) << jump;
    EXPECT_NE(std::string::npos, p.club().counts().last_refusal.find("counter")) << p.club().counts().last_refusal;
  }
  // The widest gap that is not a jump is still taken.
  for (const Change& c : {logged_by_c(1, "N3AAA"), logged_by_c(kMostCounterGap + 1, "N3GAP")})
    hub.inject(c.origin, change_id_text(c.id), encode_change(c));
  tent_a.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"N3AAA", "N3GAP"}), calls(tent_a));
  EXPECT_EQ(0u, tent_a.club().counts().refused);
}

// Whoever publishes first under a change's message id has the change
// dropped by the hub as a duplicate: the ids a position sends cannot be
// told from what the stream shows (its instance and the counting).
TEST_F(TwoPositions, NoChangeCanBeTakenFirstUnderItsId) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.send_all(hub);
  tent_b.receive(hub);
  const ChangeId next{kA, 2};
  const std::string garbage = "garbage";
  // What a stranger can read off the stream: the instance, and the next counter.
  const std::string predicted[] = {change_id_text(next), change_message_id(next, 0),
                                   change_id_text(next) + "-0000000000000000"};
  for (const std::string& id : predicted)
    hub.inject_with_id("EVIL", id, std::vector<uint8_t>(garbage.begin(), garbage.end()));
  tent_a.log(k20CW, club_record("K1BBB"));
  tent_a.send_all(hub);
  tent_b.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"K1AAA", "K1BBB"}), calls(tent_b));
  EXPECT_EQ(0u, tent_a.club().unsent_changes());
  // Each start draws its own key: its ids differ from any other start's.
  EXPECT_NE(change_message_id(next, 1), change_message_id(next, 2));
  EXPECT_TRUE(message_id_names(change_message_id(next, 1), next));
}

TEST_F(TwoPositions, AnInstanceBelongsToThePositionThatUsedItFirst) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.send_all(hub);
  Change forged;
  forged.origin = "TENT-B";
  forged.id = {kA, 2};  // A's instance, from B
  forged.kind = ChangeKind::kDelete;
  forged.contact = {kA, 1};
  forged.log = k20CW;
  hub.inject("TENT-B", change_id_text(forged.id), encode_change(forged));
  tent_a.receive(hub);
  tent_b.receive(hub);
  for (const ClubPosition* p : {&tent_a, &tent_b}) {
    EXPECT_EQ((std::vector<std::string>{"K1AAA"}), calls(*p));
    EXPECT_EQ(1u, p->club().counts().refused);
    EXPECT_NE(std::string::npos, p->club().counts().last_refusal.find("belongs to position TENT-A"));
  }
}

// What a hub lost comes again as heal copies, each position's on its own
// heal subject under an id of its own: a copy of any position's change,
// taken once by its identity, under the same rules as the change itself.
TEST_F(TwoPositions, HealCopiesOfAnotherPositionsChangesAreTakenOnceByTheirIdentity) {
  const Change first = logged_by_c(1, "N3AAA");
  Change of_another = logged_by_c(3, "N3DDD");
  of_another.origin = "TENT-D";  // C's instance, in D's name
  struct Message {
    const char* what;
    std::string tail;
    Change change;
    uint64_t key;       // of the sender's start
    const char* words;  // of the refusal; nullptr: taken
  } messages[] = {
      {"the change on its own subject", "TENT-C", first, 0, nullptr},
      {"A's heal copy of it", heal_subject_tail("TENT-A"), first, 1, nullptr},
      {"B's heal copy of it", heal_subject_tail("TENT-B"), first, 2, nullptr},
      {"a heal copy of a change not seen", heal_subject_tail("TENT-B"), logged_by_c(2, "N3BBB"), 2, nullptr},
      {"a heal copy whose counter jumps", heal_subject_tail("TENT-A"), logged_by_c(kMostCounterGap + 9, "N3JMP"), 1,
       "counter"},
      {"a heal copy of an instance in another's name", heal_subject_tail("TENT-A"), of_another, 1,
       "belongs to position TENT-C"},
      {"another's change on an ordinary subject", "TENT-A", logged_by_c(4, "N3EEE"), 1, "on the subject of"},
  };
  uint64_t refused = 0;
  for (const Message& m : messages) {
    hub.inject_with_id(m.tail, change_message_id(m.change.id, m.key), encode_change(m.change));
    tent_b.receive(hub);
    if (m.words != nullptr) ++refused;
    EXPECT_EQ(refused, tent_b.club().counts().refused) << m.what;
    if (m.words != nullptr) {
      EXPECT_NE(std::string::npos, tent_b.club().counts().last_refusal.find(m.words))
          << tent_b.club().counts().last_refusal;
    }
  }
  EXPECT_EQ((std::vector<std::string>{"N3AAA", "N3BBB"}), calls(tent_b));
  EXPECT_EQ(2u, tent_b.club().counts().applied);
  EXPECT_EQ(2u, tent_b.club().counts().repeats) << "each copy of the first change passed over";
}

// The stream holds, under an identity of this position, a change other than
// the one it sent (a copy of its folder sent it first): the stream's counts,
// here as everywhere, and the one waiting here is dropped.
TEST_F(TwoPositions, AChangeThatComesBackOtherThanSentIsTheOneThatCounts) {
  tent_a.log(k20CW, club_record("W1AW"));
  tent_a.edit(k20CW, 0, club_record("W1AX"));
  tent_a.send_one(hub);
  Change other;
  other.origin = "TENT-A";
  other.id = {kA, 2};
  other.kind = ChangeKind::kEdit;
  other.contact = {kA, 77};  // of no contact
  other.log = k20CW;
  other.record = club_record("K1ZZZ");
  hub.inject("TENT-A", change_id_text(other.id), encode_change(other));
  tent_a.receive(hub);
  tent_b.receive(hub);
  EXPECT_EQ(0u, tent_a.club().waiting_changes());
  EXPECT_EQ((std::vector<std::string>{"W1AW"}), calls(tent_a));
  EXPECT_EQ(calls(tent_b), calls(tent_a));
  expect_mirrored();
}

TEST_F(TwoPositions, AContactThatComesBackInAnotherLogMovesThere) {
  tent_a.log(k20CW, club_record("W1AW"));
  tent_a.edit(k20CW, 0, club_record("W1AX"));
  Change other;
  other.origin = "TENT-A";
  other.id = {kA, 1};
  other.contact = other.id;
  other.log = k40CW;
  other.record = club_record("K1ZZZ");
  hub.inject("TENT-A", change_id_text(other.id), encode_change(other));
  tent_a.receive(hub);
  tent_b.receive(hub);
  EXPECT_TRUE(calls(tent_a).empty());
  EXPECT_EQ((std::vector<std::string>{"K1ZZZ"}), calls(tent_a, k40CW));  // the waiting edit is of the other log
  EXPECT_EQ(calls(tent_b, k40CW), calls(tent_a, k40CW));
  expect_mirrored();
}

// A bad message is counted and journaled as refused; nothing else changes.
TEST_F(TwoPositions, ABadMessageIsCountedAndNeverApplied) {
  tent_a.log(k20CW, club_record("K1AAA"));
  tent_a.send_all(hub);
  tent_b.receive(hub);
  const std::vector<uint8_t> before = tent_b.club().log_file(k20CW);
  std::vector<uint8_t> bad = hub.stream()[0].data;
  bad[1] = 'D';  // a delete at a log's size
  hub.inject("TENT-A", hub.stream()[0].message_id, bad);
  hub.inject("TENT-A", "junk", {0xFF});
  for (const StreamMessage& m : hub.stream()) {
    if (m.sequence == 1) continue;
    const Delivered d = tent_b.club().deliver(delivery_of(m));
    EXPECT_EQ(DeliveryOutcome::kRefused, d.outcome);
    EXPECT_TRUE(d.edits.empty());
    EXPECT_EQ('X', d.journal.at(0));
  }
  EXPECT_EQ(2u, tent_b.club().counts().refused);
  EXPECT_EQ(ChangeRefusal::kSize, tent_b.club().deliver({"TENT-A", "x", {1}, 9}).check.refusal);
  EXPECT_EQ(ChangeRefusal::kSequence, tent_b.club().deliver({"TENT-A", "x", {1}, 0}).check.refusal);
  EXPECT_EQ(before, tent_b.club().log_file(k20CW));
  EXPECT_EQ(9u, tent_b.club().last_sequence());  // resumed after, not fetched again
}

// Two positions log one call on one band and mode while apart: both keep it;
// once they meet, the later in the stream is a dupe at both, and the call
// counts once.
TEST_F(TwoPositions, OneCallLoggedApartIsKeptTwiceAndCountedOnce) {
  tent_a.log(k20CW, club_record("W1AW", "3A", "CT", 1));
  tent_b.log(k20CW, club_record("W1AW", "3A", "CT", 2));
  EXPECT_EQ((std::vector<bool>{false}), dupes(tent_a));  // apart, neither knows of the other
  EXPECT_EQ((std::vector<bool>{false}), dupes(tent_b));
  tent_b.send_all(hub);  // B reaches the hub first
  tent_a.send_all(hub);
  tent_a.receive(hub, 1);
  EXPECT_EQ((std::vector<bool>{false, true}), dupes(tent_a));  // A's own, still waiting, is the later
  tent_a.receive(hub);
  tent_b.receive(hub);
  for (const ClubPosition* p : {&tent_a, &tent_b}) {
    EXPECT_EQ((std::vector<std::string>{"W1AW", "W1AW"}), calls(*p));
    EXPECT_EQ((std::vector<bool>{false, true}), dupes(*p));
    EXPECT_EQ(2, p->club().record(k20CW, 0)[kRecordTime + 1]);  // B's contact first, A's after
    EXPECT_EQ(1, p->club().record(k20CW, 1)[kRecordTime + 1]);
    EXPECT_EQ(1u, p->club().unique_calls({k20CW}));
  }
  EXPECT_EQ(tent_a.club().log_file(k20CW), tent_b.club().log_file(k20CW));
  expect_mirrored();
}

TEST_F(TwoPositions, PhoneModesCountTogether) {
  tent_a.log(k20SSB, club_record("W1AW"));
  tent_a.log(k20FM, club_record("W1AW"));
  tent_a.log(k20FM, club_record("K1ABC"));
  EXPECT_EQ(1u, tent_a.club().unique_calls({k20SSB}));
  EXPECT_EQ(2u, tent_a.club().unique_calls({k20SSB, k20FM}));
  EXPECT_EQ((std::vector<bool>{false}), dupes(tent_a, k20SSB));  // a dupe is of one log
}

TEST_F(TwoPositions, AnEditOfTheCallMovesItsDupes) {
  tent_a.log(k20CW, club_record("W1AW"));
  tent_a.log(k20CW, club_record("W1AW"));
  EXPECT_EQ((std::vector<bool>{false, true}), dupes(tent_a));
  tent_a.edit(k20CW, 0, club_record("W1AX"));
  EXPECT_EQ((std::vector<bool>{false, false}), dupes(tent_a));
  tent_a.remove(k20CW, 0);
  tent_a.log(k20CW, club_record("W1AW"));
  EXPECT_EQ((std::vector<bool>{false, true}), dupes(tent_a));
}

TEST_F(TwoPositions, AChangeThatCannotTravelIsRefusedHere) {
  ClubRecord lower = club_record("W1AW");
  lower[kRecordCall] = 'w';
  EXPECT_FALSE(tent_a.club().prepare_log(k20CW, lower).ok());
  EXPECT_FALSE(tent_a.club().prepare_log({kClubBandCount, 0}, club_record("W1AW")).ok());
  EXPECT_FALSE(tent_a.club().prepare_edit(k20CW, 0, club_record("W1AW")).ok());
  EXPECT_FALSE(tent_a.club().prepare_delete(k20CW, -1).ok());
  tent_a.log(k20CW, club_record("W1AW"));
  EXPECT_FALSE(tent_a.club().prepare_edit(k20CW, 0, lower).ok());
  EXPECT_FALSE(tent_a.club().prepare_delete(k20CW, 1).ok());
  EXPECT_EQ(1u, tent_a.club().size(k20CW));
  EXPECT_EQ(1u, tent_a.queued());
}

// The counter is taken when a change is prepared, so one prepared and never
// committed (its journal could not be written) leaves a gap, never a reuse.
TEST_F(TwoPositions, APreparedChangeNeverCommittedLeavesAGap) {
  const Prepared lost = tent_a.club().prepare_log(k20CW, club_record("K1AAA"));
  ASSERT_TRUE(lost.ok());
  tent_a.log(k20CW, club_record("K1BBB"));
  EXPECT_EQ((ChangeId{kA, 2}), tent_a.club().contact_id(k20CW, 0));
  tent_a.send_all(hub);
  tent_b.receive(hub);
  EXPECT_EQ((std::vector<std::string>{"K1BBB"}), calls(tent_b));
  EXPECT_EQ(1u, tent_b.club().counts().gaps);
}

TEST_F(TwoPositions, ACommitThatDoesNotFitIsRefused) {
  const Prepared logged = tent_a.club().prepare_log(k20CW, club_record("K1AAA"));
  ASSERT_TRUE(tent_a.club().commit(logged.local).ok());
  EXPECT_FALSE(tent_a.club().commit(logged.local).ok());  // twice
  LocalChange other = logged.local;
  other.change.origin = "TENT-B";
  other.change.id.counter = 9;
  other.change.contact = other.change.id;
  EXPECT_FALSE(tent_a.club().commit(other).ok());  // another position's
  const Prepared removed = tent_a.club().prepare_delete(k20CW, 0);
  ASSERT_TRUE(tent_a.club().commit(removed.local).ok());
  const Prepared edit_after = [&] {
    Prepared p = removed;
    p.local.change.kind = ChangeKind::kEdit;
    p.local.change.id.counter = 50;
    p.local.change.record = club_record("K1AAB");
    return p;
  }();
  EXPECT_FALSE(tent_a.club().commit(edit_after.local).ok());  // of a contact no longer shown
  EXPECT_EQ(0u, tent_a.club().size(k20CW));
}

TEST(ClubLogLimits, ALogHoldsNoMoreContactsThanItsFileCounts) {
  FakeHub hub;
  ClubPosition a{"TENT-A", kA};
  for (uint32_t counter = 1; counter <= kClubMostContacts + 1; ++counter) {
    Change c;
    c.origin = "TENT-C";
    c.id = {kC, counter};
    c.contact = c.id;
    c.log = k20CW;
    c.record = club_record("K" + std::to_string(counter));
    hub.inject(c.origin, change_id_text(c.id), encode_change(c));
  }
  a.receive(hub);
  EXPECT_EQ(kClubMostContacts, a.club().size(k20CW));
  EXPECT_EQ(1u, a.club().counts().no_effect);
  EXPECT_FALSE(a.club().prepare_log(k20CW, club_record("W1AW")).ok());
}

// A log at its limit takes contacts again once one of its contacts is
// deleted: delivered ones and ones made here.
TEST(ClubLogLimits, AFullLogTakesContactsAgainOnceOneIsDeleted) {
  FakeHub hub;
  ClubPosition a{"TENT-A", kA};
  uint32_t counter = 0;
  auto send = [&](ChangeKind kind, uint32_t contact, const std::string& call) {
    Change c;
    c.origin = "TENT-C";
    c.id = {kC, ++counter};
    c.kind = kind;
    c.contact = kind == ChangeKind::kLog ? c.id : ContactId{kC, contact};
    c.log = k20CW;
    if (kind != ChangeKind::kDelete) c.record = club_record(call);
    hub.inject(c.origin, change_id_text(c.id), encode_change(c));
  };
  for (uint32_t n = 1; n <= kClubMostContacts; ++n) send(ChangeKind::kLog, 0, "K" + std::to_string(n));
  a.receive(hub);
  ASSERT_EQ(kClubMostContacts, a.club().size(k20CW));
  send(ChangeKind::kDelete, 1, "");
  send(ChangeKind::kLog, 0, "W1NEW");
  send(ChangeKind::kDelete, 2, "");
  a.receive(hub);
  EXPECT_EQ(kClubMostContacts - 1, a.club().size(k20CW));
  a.log(k20CW, club_record("W1AW"));
  const std::vector<std::string> calls = calls_of(a.club().records(k20CW));
  ASSERT_EQ(kClubMostContacts, calls.size());
  EXPECT_EQ("K3", calls.front());
  EXPECT_EQ((std::vector<std::string>{"W1NEW", "W1AW"}), std::vector<std::string>(calls.end() - 2, calls.end()));
  EXPECT_EQ(0u, a.club().counts().no_effect);
}

// What the stream brings cannot grow the club log without bound: past its
// limits each change is refused, counted and named on the link row's words.
TEST(ClubLogLimits, TheClubLogKeepsNoMoreInstancesNorContactsThanItsLimits) {
  struct Case {
    const char* what;
    size_t changes;  // the last one is past the limit
    bool new_instance_each;
    const char* words;
  } cases[] = {
      {"starts of positions", kClubMostInstances + 1, true, "starts of positions"},
      {"contacts of the whole club log", kClubMostAllContacts + 1, false, "contacts"},
  };
  for (const Case& k : cases) {
    ClubLog club("TENT-A", kA);
    for (size_t i = 0; i < k.changes; ++i) {
      Change c;
      c.origin = "TENT-C";
      c.id = k.new_instance_each ? ChangeId{kC + i, 1} : ChangeId{kC, static_cast<uint32_t>(i + 1)};
      c.contact = c.id;
      c.log = LogRef::of_number(static_cast<int>(i % kClubStationLogCount));
      c.record = club_record("K" + std::to_string(i / kClubStationLogCount));
      club.deliver({c.origin, change_id_text(c.id), encode_change(c), i + 1});
    }
    EXPECT_EQ(1u, club.counts().refused) << k.what;
    EXPECT_EQ(k.changes - 1, club.counts().applied) << k.what;
    EXPECT_NE(std::string::npos, club.counts().last_refusal.find(k.words)) << club.counts().last_refusal;
  }
}

}  // namespace
