// Three positions fed the same changes in many orders, apart and together,
// with answers lost, copies stored twice, state files written and crashes
// at any moment: at the end every position holds the club log that the
// rules make of the stream, byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "domain/club/club_dupes.h"
#include "unit/club_fixture.h"

namespace {

const char* const kCalls[] = {"W1AW", "K1ABC", "N2XYZ", "VE3ABC/QRP", "W9FD", "K4AA", "AA1AA", "W1AW/3"};
const LogRef kLogs[] = {k20CW, k40CW, k20SSB};

class Club {
 public:
  explicit Club(uint64_t seed) : random_(seed) {
    for (const char* name : {"TENT-A", "TENT-B", "TENT-C"}) {
      positions_.push_back(std::make_unique<ClubPosition>(name, instance()));
      online_.push_back(true);
    }
  }

  // One step of the club's weekend, drawn at random.
  void step() {
    const size_t p = pick(positions_.size());
    ClubPosition& position = *positions_[p];
    const int roll = static_cast<int>(pick(100));
    if (roll < 35) {
      change(position);
    } else if (roll < 55) {
      if (online_[p]) position.send_one(hub_, pick(100) < 30);
    } else if (roll < 80) {
      if (online_[p]) position.receive(hub_, 1 + pick(5));
    } else if (roll < 87) {
      online_[p] = !online_[p];
    } else if (roll < 91) {
      position.checkpoint();
    } else if (roll < 95) {
      restart(position);
    } else {
      hub_.pass_duplicate_window();
    }
  }

  // All positions back on the hub until nothing waits anywhere.
  void settle() {
    for (size_t round = 0; round < 10; ++round) {
      for (auto& p : positions_) p->send_all(hub_);
      for (auto& p : positions_) p->receive(hub_);
    }
  }

  // What the stream held, as a position that joins late counts it.
  void expect_converged(ClubCounts& counts) {
    const auto model = model_logs(hub_.stream());
    std::set<ChangeId> stored;
    for (const StreamMessage& m : hub_.stream()) {
      ChangeId id;
      // The id and the unguessable part after it.
      ASSERT_TRUE(parse_change_id(m.message_id.substr(0, m.message_id.rfind('-')), id));
      stored.insert(id);
    }
    for (auto& p : positions_) {
      EXPECT_EQ(0u, p->club().waiting_changes()) << p->name();
      for (const ChangeId& id : p->made()) ASSERT_EQ(1u, stored.count(id)) << p->name() << " lost a change";
      for (LogRef log : ClubPosition::all_logs()) {
        const size_t n = static_cast<size_t>(log.number());
        ASSERT_EQ(log_file_bytes(model[n]), p->club().log_file(log)) << p->name() << " log " << n;
        ASSERT_EQ(p->club().records(log), p->list(log)) << p->name() << " shows another list";
        std::vector<bool> dupes;
        for (size_t i = 0; i < p->club().size(log); ++i) dupes.push_back(p->club().is_dupe(log, static_cast<int>(i)));
        EXPECT_EQ(dupe_flags(model[n]), dupes);
        EXPECT_EQ(unique_calls({model[n]}), p->club().unique_calls({log}));
      }
    }
    // A position that joins late is given the same club log.
    ClubPosition late("TENT-D", instance());
    late.receive(hub_);
    for (LogRef log : ClubPosition::all_logs())
      EXPECT_EQ(log_file_bytes(model[static_cast<size_t>(log.number())]), late.club().log_file(log));
    counts = late.club().counts();
  }

  size_t stored() const { return hub_.stream().size(); }

 private:
  size_t pick(size_t n) { return static_cast<size_t>(random_() % n); }
  uint64_t instance() { return random_() | 1; }

  void change(ClubPosition& p) {
    const LogRef log = kLogs[pick(3)];
    const size_t size = p.club().size(log);
    const int roll = static_cast<int>(pick(100));
    const ClubRecord record = club_record(kCalls[pick(8)], "2A", "NFL", static_cast<int>(pick(60)));
    if (roll < 60 || size == 0)
      p.log(log, record);
    else if (roll < 80)
      p.edit(log, static_cast<int>(pick(size)), record);
    else
      p.remove(log, static_cast<int>(pick(size)));
  }

  // A crash at any moment: what the journal and the state file hold is what
  // the position had in memory, so it starts again exactly where it was.
  void restart(ClubPosition& p) {
    const std::vector<uint8_t> before = p.club().encode_state();
    std::vector<std::vector<ClubRecord>> shown;
    for (LogRef log : ClubPosition::all_logs()) shown.push_back(p.club().records(log));
    if (pick(2) == 0)
      p.crash_while_journaling(kLogs[pick(3)], club_record("K9TORN"), 1 + pick(40), instance());
    else
      p.restart(instance());
    EXPECT_EQ(before, p.club().encode_state()) << p.name();
    for (LogRef log : ClubPosition::all_logs())
      EXPECT_EQ(shown[static_cast<size_t>(log.number())], p.club().records(log));
  }

  std::mt19937_64 random_;
  FakeHub hub_;
  std::vector<std::unique_ptr<ClubPosition>> positions_;
  std::vector<bool> online_;
};

TEST(ClubConvergence, EveryPositionEndsWithTheStreamsClubLog) {
  ClubCounts all;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Club club(seed);
    for (int i = 0; i < 250; ++i) club.step();
    club.settle();
    ClubCounts counts;
    club.expect_converged(counts);
    if (::testing::Test::HasFailure()) break;
    all.applied += counts.applied;
    all.no_effect += counts.no_effect;
    all.repeats += counts.repeats;
  }
  // The runs made changes, some that did nothing, and copies stored twice.
  EXPECT_GT(all.applied, 150u * 40);
  EXPECT_GT(all.no_effect, 150u);
  EXPECT_GT(all.repeats, 150u);
}

}  // namespace
