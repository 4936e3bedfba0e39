// A seeded fault schedule on a club's cluster of three hubs: five positions
// or more (the real program, each in its folder) log, edit and delete at
// random while faults come at random: positions and hubs cut off (closed or
// black-holed), hubs and positions killed or stopped, a hub's store wiped, a
// position's clock set hours off. Then everything heals, and the positions
// must end with one club log: nothing a screen showed is lost, nothing is
// doubled, the ".log" files, the score and --cabrillo are the same at every
// position. The seed is printed first, and the failure says how to replay
// it (schedule_options.h has the settings); bench/club_fault_schedule.sh
// runs long schedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"
#include "e2e/club/club_position.h"
#include "e2e/club/schedule/proxied_cluster.h"
#include "e2e/club/schedule/schedule_options.h"
#include "e2e/club/schedule/shown_contacts.h"

namespace {

// How many faults a run of the test suite injects.
constexpr int kShortRunFaults = 14;
// How long the club may take to agree again once every fault has healed:
// a position that lost a hub silently finds out by pings.
constexpr int kHealPatienceMs = 120000;

constexpr const char* kClasses[] = {"1A", "2A", "3B", "4F", "5E", "12A"};
constexpr const char* kSections[] = {"CT", "GA", "WI", "NFL", "ENY", "ONE"};

int waiting_at(const ClubPosition& p) { return std::max(0, number_before(p.link_row(), "waiting")); }

std::string status_of(ClubPosition& p) { return p.terminal().row_text(22, 3, 8); }

// A fault now in force, and how many more steps it lasts.
struct ActiveFault {
  FaultKind kind;
  int target;
  int steps_left;
};

class FaultSchedule {
 public:
  explicit FaultSchedule(const ScheduleOptions& options)
      : options_(options), random_(options.seed), cluster_(options.positions) {
    for (int i = 0; i < options.positions; ++i) {
      const std::string name = "TENT-" + std::string(1, static_cast<char>('A' + i));
      PositionSetup setup;
      setup.name = name;
      setup.hubs = cluster_.hubs_of(i);
      setup.binary = VORAK_BIN;
      club_.add(setup);
      stopped_.push_back(false);
      link_words_.push_back("");
    }
  }
  ~FaultSchedule() {
    for (size_t i = 0; i < stopped_.size(); ++i)
      if (stopped_[i]) position(static_cast<int>(i)).terminal().signal(SIGCONT);
  }

  void run();

 private:
  ClubPosition& position(int i) { return *club_.positions()[static_cast<size_t>(i)]; }
  uint64_t draw() { return random_(); }
  void say(const std::string& what) {
    std::printf("step %d: %s\n", step_, what.c_str());
    std::fflush(stdout);
  }
  bool operable(int i) { return position(i).running() && !stopped_[static_cast<size_t>(i)]; }
  void read_panels();
  void operate(int at, uint64_t what, uint64_t which, uint64_t how);
  bool edit_or_delete(ClubPosition& p, const std::string& call, bool edit, const ShownContacts::Version& changed);
  bool back_to_search(ClubPosition& p);
  void inject(FaultKind kind, uint64_t which, uint64_t how);
  void heal(const ActiveFault& fault);
  bool busy(FaultKind kind, int target) const;
  void heal_everything();
  void check_one_club_log();

  ScheduleOptions options_;
  std::mt19937_64 random_;
  ProxiedCluster cluster_;
  Club club_;
  std::vector<bool> stopped_;
  std::vector<std::string> link_words_;  // what each link row said last
  std::vector<ActiveFault> active_;
  ShownContacts shown_;
  int step_ = 0;
  int next_call_ = 0;
  int faults_done_ = 0;
  int operations_ = 0;
};

void FaultSchedule::read_panels() {
  for (int i = 0; i < options_.positions; ++i) {
    if (!operable(i)) continue;
    ClubPosition& p = position(i);
    if (status_of(p) == "Search") shown_.read_panel(p.terminal());
    // What the link row says, each time it says something new, for the
    // story of a failure.
    std::string words = p.link_row();
    while (!words.empty() && words.back() == ' ') words.pop_back();
    std::string& last = link_words_[static_cast<size_t>(i)];
    if (words != last) say(p.name() + " link: " + words);
    last = words;
  }
}

// A unique call for each new contact: K, a digit, two letters, and the
// letter of the position that logs it.
std::string new_call(int number, int at) {
  std::string call = "K" + std::to_string(number % 10);
  call += static_cast<char>('A' + (number / 10) % 26);
  call += static_cast<char>('A' + (number / 260) % 26);
  call += static_cast<char>('A' + at);
  return call;
}

bool FaultSchedule::back_to_search(ClubPosition& p) {
  for (int tries = 0; tries < 4 && status_of(p) != "Search"; ++tries) {
    p.terminal().send("\033");
    club_.pump(150);
  }
  return p.wait([&] { return status_of(p) == "Search"; });
}

// Finds the call at the position and edits or deletes it; false when it was
// not there (no longer, or not yet).
bool FaultSchedule::edit_or_delete(ClubPosition& p, const std::string& call, bool edit,
                                   const ShownContacts::Version& changed) {
  p.terminal().send(call + "\r");
  bool dupe = false;
  const bool answered = p.wait([&] {
    dupe = status_of(p) == "Dupe! ";
    return dupe || std::isdigit(static_cast<unsigned char>(status_of(p)[0])) != 0;
  });
  if (!answered || !dupe) {
    EXPECT_TRUE(back_to_search(p)) << p.name() << " not back at Search after " << call << "\n" << p.screen();
    return false;
  }
  if (!edit) {
    p.terminal().send("d");
    if (p.wait([&] { return status_of(p) == "Search" && !p.panel_shows_call(call); })) shown_.deletion_shown(call);
    EXPECT_TRUE(back_to_search(p)) << p.name() << " after deleting " << call << "\n" << p.screen();
    return true;
  }
  shown_.typed(call, changed, true);
  p.terminal().send("e");
  if (!p.wait([&] { return status_of(p) == "Edit  "; })) {
    EXPECT_TRUE(back_to_search(p)) << p.name() << " after E on " << call << "\n" << p.screen();
    return true;
  }
  p.terminal().send("\r\x19" + changed.first + "\r\x19" + changed.second + "\r");
  const Contact after{call, changed.first, changed.second};
  if (p.wait([&] { return status_of(p) == "Search" && p.panel_shows(after); }, 5000)) shown_.edit_shown(call);
  EXPECT_TRUE(back_to_search(p)) << p.name() << " after editing " << call << "\n" << p.screen();
  return true;
}

void FaultSchedule::operate(int at, uint64_t what, uint64_t which, uint64_t how) {
  ClubPosition& p = position(at);
  ++operations_;
  const ShownContacts::Version version{kClasses[how % 6], kSections[(how / 6) % 6]};
  const std::vector<std::string> calls = ShownContacts::panel_calls(p.terminal());
  if (what % 10 < 6 || calls.empty()) {
    const std::string call = new_call(next_call_++, at);
    shown_.typed(call, version, false);
    ASSERT_TRUE(p.log({call, version.first, version.second})) << "step " << step_ << "\n" << cluster_.logs();
    return;
  }
  const std::string& call = calls[which % calls.size()];
  const bool edit = what % 10 < 9;
  say(p.name() + (edit ? " edits " + call + " to " + version.first + " " + version.second : " deletes " + call));
  if (!edit_or_delete(p, call, edit, version)) say(call + " was not at " + p.name() + " any more");
}

bool FaultSchedule::busy(FaultKind kind, int target) const {
  for (const ActiveFault& fault : active_) {
    if (is_hub_fault(kind) && is_hub_fault(fault.kind)) return true;  // one hub at a time keeps a quorum
    if (!is_hub_fault(kind) && !is_hub_fault(fault.kind) && fault.target == target) return true;
  }
  return false;
}

void FaultSchedule::inject(FaultKind kind, uint64_t which, uint64_t how) {
  const bool on_hub = is_hub_fault(kind);
  const int target = static_cast<int>(which % (on_hub ? ProxiedCluster::kHubs : options_.positions));
  if (busy(kind, target)) return;
  int operable_count = 0;
  for (int i = 0; i < options_.positions; ++i) operable_count += operable(i) ? 1 : 0;
  const bool takes_position = kind == FaultKind::kPositionKill || kind == FaultKind::kPositionStop;
  if (takes_position && operable_count <= 2) return;  // two left to operate
  ++faults_done_;
  const int lasts = 1 + static_cast<int>(how % 4);
  say(std::string("fault ") + std::to_string(faults_done_) + ": " + name_of(kind) + " of " +
      (on_hub ? "hub-" + std::to_string(target) : position(target).name()) + " for " + std::to_string(lasts) +
      " steps");
  ClubPosition& p = position(on_hub ? 0 : target);
  switch (kind) {
    case FaultKind::kPositionCut:
      cluster_.cut_position(target, FaultProxy::Cut::kClosed);
      break;
    case FaultKind::kPositionSilent:
      cluster_.cut_position(target, FaultProxy::Cut::kSilent);
      break;
    case FaultKind::kHubCut:
      cluster_.cut_hub(target, FaultProxy::Cut::kClosed);
      break;
    case FaultKind::kHubSilent:
      cluster_.cut_hub(target, FaultProxy::Cut::kSilent);
      break;
    case FaultKind::kHubKill:
      cluster_.kill(target);
      break;
    case FaultKind::kHubStop:
      cluster_.freeze(target);
      break;
    case FaultKind::kStoreWipe:
      cluster_.wipe_store(target);  // done at once; it counts as in force while the cluster refills it
      break;
    case FaultKind::kPositionKill:
      p.kill();
      break;
    case FaultKind::kPositionStop:
      p.terminal().signal(SIGSTOP);
      stopped_[static_cast<size_t>(target)] = true;
      break;
    case FaultKind::kClockSkew: {
      // Up to 36 hours either way, whole seconds.
      const long long skew = static_cast<long long>(how % 259200) - 129600;
      say(p.name() + " starts again with its clock " + std::to_string(skew) + " s off");
      p.kill();
      p.set_env({"VORAK_CLOCK_SKEW=" + std::to_string(skew)});
      ASSERT_TRUE(p.start()) << "step " << step_;
      return;  // nothing to heal: the clock stays off
    }
  }
  active_.push_back({kind, target, lasts});
}

void FaultSchedule::heal(const ActiveFault& fault) {
  say(std::string("heals ") + name_of(fault.kind) + " of " +
      (is_hub_fault(fault.kind) ? "hub-" + std::to_string(fault.target) : position(fault.target).name()));
  ClubPosition& p = position(is_hub_fault(fault.kind) ? 0 : fault.target);
  switch (fault.kind) {
    case FaultKind::kPositionCut:
    case FaultKind::kPositionSilent:
      cluster_.restore_position(fault.target);
      break;
    case FaultKind::kHubCut:
    case FaultKind::kHubSilent:
      cluster_.restore_hub(fault.target);
      break;
    case FaultKind::kHubKill:
      cluster_.start(fault.target);
      break;
    case FaultKind::kHubStop:
      cluster_.thaw(fault.target);
      break;
    case FaultKind::kStoreWipe: {
      // The cluster is to refill the wiped hub before another hub fails:
      // three copies stand for one hub lost at a time.
      const auto wiped = std::chrono::steady_clock::now();
      bool all_current = false;
      std::string holders;
      club_.wait(
          [&] {
            holders = cluster_.stream_holders("VORAK", all_current);
            return all_current;
          },
          kClubPatienceMs * 4);
      say("the club's stream " +
          std::string(all_current ? "on all three hubs again after " : "still not on all three hubs after ") +
          std::to_string(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wiped).count()) +
          " ms: " + holders);
      break;
    }
    case FaultKind::kClockSkew:
      break;
    case FaultKind::kPositionKill:
      ASSERT_TRUE(p.start()) << "step " << step_;
      break;
    case FaultKind::kPositionStop:
      p.terminal().signal(SIGCONT);
      stopped_[static_cast<size_t>(fault.target)] = false;
      break;
  }
}

void FaultSchedule::heal_everything() {
  for (const ActiveFault& fault : active_) heal(fault);
  active_.clear();
  for (int i = 0; i < options_.positions; ++i) {
    if (!position(i).running()) {
      ASSERT_TRUE(position(i).start()) << "at the end";
    }
  }
  cluster_.wait_ready();
  // One club log again: every position with nothing waiting, all counters
  // the same, and still so a while later.
  auto agreed = [&] {
    const int count = position(0).counter();
    for (int i = 0; i < options_.positions; ++i)
      if (position(i).counter() != count || waiting_at(position(i)) != 0) return false;
    return count >= 0;
  };
  const auto healed = std::chrono::steady_clock::now();
  for (;;) {
    if (!club_.wait(agreed, kHealPatienceMs)) {
      // The files say what each one lacks.
      ADD_FAILURE() << "the positions do not agree after the heal\n"
                    << club_.screens() << cluster_.logs() << "the club's stream:\n"
                    << cluster_.stream_messages("VORAK");
      return;
    }
    club_.pump(3000);
    if (agreed()) break;
  }
  std::printf("all %d positions agree on %d contacts %.1f s after the heal\n", options_.positions,
              position(0).counter(), std::chrono::duration<double>(std::chrono::steady_clock::now() - healed).count());
  read_panels();
  // And the three hubs hold the club log again, a wiped one too.
  bool all_current = false;
  std::string holders;
  club_.wait(
      [&] {
        holders = cluster_.stream_holders("VORAK", all_current);
        return all_current;
      },
      kClubPatienceMs * 4);
  std::printf("the club's stream: %s\n", holders.c_str());
  EXPECT_TRUE(all_current) << "not every hub holds the club log again: " << holders << "\n" << cluster_.logs();
}

void FaultSchedule::check_one_club_log() {
  for (int i = 0; i < options_.positions; ++i) ASSERT_TRUE(position(i).quit());
  const auto logs = position(0).log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log")) << testing::PrintToString(position(0).file_names());
  const std::vector<uint8_t>& log = logs.at("fd20CW.log");
  EXPECT_EQ("", shown_.faults_of(log)) << position(0).name();
  const PlainRun first = position(0).cabrillo();
  EXPECT_EQ(0, first.exit_status) << first.err;
  EXPECT_NE(std::string::npos, first.out.find("CLAIMED-SCORE: ")) << first.out;
  for (int i = 1; i < options_.positions; ++i) {
    const auto theirs = position(i).log_files();
    EXPECT_EQ("", log_files_difference(logs, theirs)) << "TENT-A | " << position(i).name();
    if (theirs.count("fd20CW.log")) {
      EXPECT_EQ("", shown_.faults_of(theirs.at("fd20CW.log"))) << position(i).name();
    }
    const PlainRun run = position(i).cabrillo();
    EXPECT_EQ(0, run.exit_status) << run.err;
    EXPECT_EQ(first.out, run.out) << "--cabrillo of TENT-A and " << position(i).name();
  }
  if (testing::Test::HasFailure()) std::printf("the club's stream:\n%s", cluster_.stream_messages("VORAK").c_str());
  std::printf("%zu contacts shown, %zu shown deleted, %zu in the final log\n", shown_.shown_count(),
              shown_.deleted_count(), log.size() / kRecordSize);
}

void FaultSchedule::run() {
  std::printf(
      "fault schedule: VORAK_SCHEDULE_SEED=%llu VORAK_SCHEDULE_FAULTS=%d VORAK_SCHEDULE_POSITIONS=%d "
      "VORAK_SCHEDULE_KINDS=%s\n",
      static_cast<unsigned long long>(options_.seed), options_.faults, options_.positions,
      kinds_text(options_.kinds).c_str());
  std::fflush(stdout);
  for (int i = 0; i < options_.positions; ++i) ASSERT_TRUE(position(i).start());
  while (faults_done_ < options_.faults || !active_.empty()) {
    ++step_;
    // Five draws a step whatever happens, so that a replay draws the same.
    const uint64_t choice = draw(), at = draw(), what = draw(), which = draw(), how = draw();
    for (ActiveFault& fault : active_) --fault.steps_left;
    for (size_t i = 0; i < active_.size();) {
      if (active_[i].steps_left > 0) {
        ++i;
        continue;
      }
      const ActiveFault done = active_[i];
      active_.erase(active_.begin() + static_cast<long>(i));
      heal(done);
      if (testing::Test::HasFatalFailure()) return;
    }
    if (faults_done_ < options_.faults && active_.size() < 2 && choice % 3 == 0) {
      inject(options_.kinds[what % options_.kinds.size()], which, how);
    } else {
      std::vector<int> ready;
      for (int i = 0; i < options_.positions; ++i)
        if (operable(i)) ready.push_back(i);
      operate(ready[at % ready.size()], what, which, how);
    }
    if (testing::Test::HasFailure()) return;
    club_.pump(30);
    read_panels();
  }
  heal_everything();
  if (testing::Test::HasFatalFailure()) return;
  check_one_club_log();
  std::printf("%d faults, %d operations, %d steps\n", faults_done_, operations_, step_);
}

class ClubFaultSchedule : public testing::TestWithParam<const char*> {};

TEST_P(ClubFaultSchedule, RandomFaultsOnAClusterLoseNothingShownAndEndInOneClubLog) {
  const ScheduleOptions options = schedule_options(kShortRunFaults, GetParam());
  FaultSchedule schedule(options);
  schedule.run();
  if (testing::Test::HasFailure())
    std::printf("replay: VORAK_SCHEDULE_SEED=%llu VORAK_SCHEDULE_FAULTS=%d VORAK_SCHEDULE_KINDS=%s\n",
                static_cast<unsigned long long>(options.seed), options.faults, kinds_text(options.kinds).c_str());
}

// The short runs of the test suite, each a schedule of its own. Every kind
// together ("all": VORAK_SCHEDULE_KINDS=all) is left to long runs for now:
// now and then the hubs (nats-server 2.9) leave the club's stream without a
// leader for minutes after a wiped hub comes back, and no position can
// share anything until they choose one.
INSTANTIATE_TEST_SUITE_P(ShortRuns, ClubFaultSchedule,
                         testing::Values("position-cut,position-silent,position-kill,position-stop,clock-skew",
                                         "hub-cut,hub-silent,hub-kill,hub-stop,position-cut,position-silent,"
                                         "position-stop"));

}  // namespace
