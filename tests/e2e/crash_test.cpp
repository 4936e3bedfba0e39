// Crashes at random moments: the real program logs, edits and deletes
// contacts and changes band and mode (now and then through a refused value
// and its pick list), from a script, in a pseudo-terminal, and is killed with
// SIGKILL; started again in the same folder, it must open on the band and
// mode that were in use, and every change that the screen had shown as done
// must be in its log, and nothing else.
//
// VORAK_CRASH_KILLS sets the number of kills (20 by default) and
// VORAK_CRASH_SEED the random seed (random by default; printed).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/edition.h"
#include "base/text.h"
#include "commands/log_changes.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_saving.h"
#include "e2e/pty_terminal.h"
#include "platform/scripted_platform.h"
#include "screen/state.h"
#include "support/temp_folder.h"

namespace {

struct Entry {
  std::string call, cls, section;
  bool operator==(const Entry& o) const { return call == o.call && cls == o.cls && section == o.section; }
};
using Log = std::vector<Entry>;

std::string describe(const Log& log) {
  std::string text;
  for (const Entry& e : log) text += e.call + "/" + e.cls + "/" + e.section + " ";
  return text.empty() ? "(empty)" : text;
}

int env_number(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// The bands and modes the run moves between; a log is named by both.
const char* const kBands[] = {"20", "15"};
const char* const kModes[] = {"CW", "SSB"};

struct BandMode {
  std::string band, mode;
  bool operator==(const BandMode& o) const { return band == o.band && mode == o.mode; }
  bool operator<(const BandMode& o) const { return band + "/" + mode < o.band + "/" + o.mode; }
  std::string text() const { return band + " " + mode; }
};

// What the folder holds for a band and mode: its log with its journal
// replayed, read by the program's own code from a copy of the folder (a
// replay may tidy the journal, and the folder under test must stay as the
// crash left it).
Log read_log(const TempFolder& folder, const BandMode& log_of) {
  TempFolder copy;
  for (const char* band : kBands)
    for (const char* mode : kModes)
      for (const char* extension : {".log", ".buf"}) {
        const std::string name = std::string("fd") + band + mode + extension;
        if (folder.exists(name)) copy.write(name, folder.read(name));
      }
  ScriptedPlatform platform(copy.path());
  State s(platform, kQrpEdition);
  copy_text(s.form.fields[kBandField].text, log_of.band.c_str());
  copy_text(s.form.fields[kModeField].text, log_of.mode.c_str());
  load_current_log(s);
  Log log;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer)
    log.push_back({c->CALL, c->CLASS, c->SECTION});
  return log;
}

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// The band and mode the screen shows.
BandMode shown_log(const PtyTerminal& t) { return {trimmed(t.row_text(5, 9, 11)), trimmed(t.row_text(5, 20, 22))}; }

class CrashRun {
 public:
  CrashRun(unsigned seed) : random_(seed) {}

  // One life of the program: started, a few changes made and seen, then
  // killed in the middle of one more. Gives false when the program did not
  // answer as expected (a failure is recorded).
  bool live_and_die(const TempFolder& folder) {
    PtyTerminal::Options options;
    options.binary = QVORAK_BIN;
    options.folder = folder.path();
    PtyTerminal t(options);
    if (!t.wait_for_text("ENTER to continue...")) return fail(t, "no banner");
    t.send("\r");
    // The main screen is whole once the cursor waits in the Call field.
    if (!t.wait_until([&] { return t.row_text(22, 3, 8) == "Search" && t.cursor_row() == 22 && counter(t) != ""; }))
      return fail(t, "no main screen");
    // The band and mode in use, or the new ones of a change that the kill
    // caught half done.
    const BandMode shown = shown_log(t);
    if (!(shown == in_use_) && !(switching_ && shown == switch_to_))
      return fail(t, "the restart opens on " + shown.text() + ", not on " + in_use_.text() + " that was in use");
    in_use_ = shown;
    switching_ = false;
    Log& log = logs_[in_use_];
    if (!t.wait_until([&] { return counter(t) == std::to_string(log.size()); }))
      return fail(t, "start-up does not show the " + std::to_string(log.size()) + " contacts of " + in_use_.text());
    if (!log.empty() && !t.wait_until([&] { return panel_shows(t, log.back()); }))
      return fail(t, "start-up does not show the newest contact " + log.back().call);
    const int complete = std::uniform_int_distribution<int>(0, 3)(random_);
    for (int i = 0; i < complete; ++i)
      if (!act(t, /*kill_at=*/-1)) return false;
    // The moment of the kill: between two keys of the change, right after its
    // last key (as the Enter that logs a contact, or starts a band change's
    // saves, is being handled), or when the change is done and the program idle.
    switch (random_() % 3) {
      case 0:
        act(t, std::uniform_int_distribution<int>(0, 14)(random_));
        break;
      case 1:
        act(t, 1000);
        break;
      default:
        if (act(t, -1)) kill(t);
        break;
    }
    return true;
  }

  int kills_in_a_change() const { return kills_in_a_change_; }
  int kills_in_a_pick_list() const { return kills_in_a_pick_list_; }

  // After a kill: the folder must hold the changes seen as done, plus at
  // most the one in flight. Gives the number of contacts lost.
  int check(const TempFolder& folder) {
    int lost = 0;
    for (auto& [log_of, expected] : logs_) {
      const Log found = read_log(folder, log_of);
      const bool inflight = inflight_set_ && inflight_log_ == log_of;
      if (found == expected) continue;
      if (inflight && found == inflight_) {
        expected = inflight_;  // the last change reached the disk before the kill
        continue;
      }
      for (const Entry& e : expected)
        if (std::find(found.begin(), found.end(), e) == found.end()) ++lost;
      ADD_FAILURE() << log_of.text() << " after a kill\n  expected " << describe(expected) << "\n  or       "
                    << (inflight ? describe(inflight_) : "-") << "\n  found    " << describe(found);
      expected = found;
    }
    inflight_set_ = false;
    return lost;
  }

 private:
  static std::string counter(const PtyTerminal& t) {
    std::string text = t.row_text(5, 71, 75);
    return text.substr(0, text.find(' '));
  }

  // Whether a panel row shows the contact's call, class and section.
  static bool panel_shows(const PtyTerminal& t, const Entry& e) {
    auto field = [&](int row, int column, const std::string& text) {
      return t.row_text(row, column, column + static_cast<int>(text.size())) == text + " ";
    };
    for (int row = 10; row <= 17; ++row)
      if (field(row, 23, e.call) && field(row, 35, e.cls) && field(row, 41, e.section)) return true;
    return false;
  }

  bool fail(const PtyTerminal& t, const std::string& what) {
    ADD_FAILURE() << what << "\n" << t.screen_text();
    return false;
  }

  // Sends keys one at a time; gives false once `kill_at` keys were sent
  // (the program is then killed there).
  bool send(PtyTerminal& t, const std::string& keys, int& kill_at) {
    for (char key : keys) {
      if (kill_at == 0) return kill(t);
      t.send(std::string(1, key));
      if (kill_at > 0) --kill_at;
      if (random_() % 4 == 0) t.pump(static_cast<int>(random_() % 3));
    }
    if (kill_at == 0) return kill(t);
    return true;
  }

  bool kill(PtyTerminal& t) {
    if (t.row_text(4, 3, 3) == "┌" || t.row_text(4, 14, 14) == "┌") ++kills_in_a_pick_list_;
    t.signal(SIGKILL);
    t.wait_for_exit();
    return false;
  }

  bool wait(PtyTerminal& t, const std::function<bool()>& done, int& kill_at, const char* what) {
    if (kill_at >= 0) {
      // Killed at a moment after the last key: now, or a little later.
      t.pump(static_cast<int>(random_() % 8));
      return kill(t);
    }
    if (!t.wait_until(done)) return fail(t, what);
    return true;
  }

  std::string new_call() { return "C" + std::to_string(++calls_); }

  // One change. With kill_at < 0 it is seen through to the screen and the
  // model takes it; otherwise the program is killed after kill_at of its keys
  // (or right after the last) and the change is kept as the one in flight.
  bool act(PtyTerminal& t, int kill_at) {
    Log& log = logs_[in_use_];
    // A change that the kill is to land in is a change of band or mode one
    // time in three, so that kills fall in pick lists often enough.
    const int kind = kill_at >= 0 && random_() % 3 == 0 ? 9 : std::uniform_int_distribution<int>(0, 9)(random_);
    Log after = log;
    BandMode after_log = in_use_;
    std::function<bool(int&)> run;
    if (kind <= 4 || log.empty()) {
      Entry e{new_call(), std::to_string(1 + random_() % 9) + "A", "CT"};
      after.push_back(e);
      const std::string count = std::to_string(after.size());
      run = [&, e, count](int& k) {
        return send(t, e.call + "\r", k) &&
               wait(
                   t, [&] { return t.row_text(22, 3, 2 + static_cast<int>(count.size())) == count; }, k,
                   "no serial number") &&
               send(t, e.cls + "\r" + e.section + "\r", k) &&
               wait(
                   t, [&] { return counter(t) == count && t.row_text(22, 3, 8) == "Search"; }, k, "not logged");
      };
    } else if (kind <= 6) {
      const size_t index = random_() % log.size();
      const Entry e = log[index];
      after.erase(after.begin() + static_cast<long>(index));
      const std::string count = std::to_string(after.size());
      run = [&, e, count](int& k) {
        return send(t, e.call + "\r", k) &&
               wait(
                   t, [&] { return t.row_text(22, 3, 8) == "Dupe! "; }, k, "no dupe") &&
               send(t, "d", k) &&
               wait(
                   t, [&] { return counter(t) == count && t.row_text(22, 3, 8) == "Search"; }, k, "not deleted");
      };
    } else if (kind <= 8) {
      const size_t index = random_() % log.size();
      const Entry e = log[index];
      Entry changed{e.call, std::to_string(1 + random_() % 9) + "F", "GA"};
      after[index] = changed;
      run = [&, e, changed](int& k) {
        return send(t, e.call + "\r", k) &&
               wait(
                   t, [&] { return t.row_text(22, 3, 8) == "Dupe! "; }, k, "no dupe") &&
               send(t, "e", k) &&
               wait(
                   t, [&] { return t.row_text(22, 3, 8) == "Edit  "; }, k, "no edit") &&
               // Ctrl-Y clears a field; Esc would do the same, but an Esc
               // read late runs into the next key and reads as Alt.
               send(t, "\r\x19" + changed.cls + "\r\x19" + changed.section + "\r", k) &&
               wait(
                   t, [&] { return t.row_text(22, 3, 8) == "Search" && panel_shows(t, changed); }, k,
                   "edit not finished");
      };
    } else {
      // Alt-B or Alt-M; now and then a value of no list first, whose pick
      // list shows until the right value is typed. Ctrl-Y clears the field,
      // so a shorter value leaves nothing of a longer one.
      const bool band_change = random_() % 2 == 0;
      const std::string command = band_change ? "\033b" : "\033m";
      if (band_change)
        after_log.band = in_use_.band == "20" ? "15" : "20";
      else
        after_log.mode = in_use_.mode == "CW" ? "SSB" : "CW";
      const std::string value = band_change ? after_log.band : after_log.mode;
      const std::string refused = random_() % (kill_at >= 0 ? 2 : 3) == 0 ? (band_change ? "17" : "AM") : "";
      const int list_column = band_change ? 3 : 14;
      const std::string count = std::to_string(logs_[after_log].size());
      run = [&, command, value, refused, list_column, after_log, count](int& k) {
        if (!send(t, command, k)) return false;
        t.pump(40);  // the Esc of Alt and the next key must not read as one
        if (!refused.empty() &&
            !(send(t, "\x19" + refused + "\r", k) &&
              wait(
                  t, [&] { return t.row_text(4, list_column, list_column) == "┌"; }, k, "no pick list")))
          return false;
        return send(t, "\x19" + value + "\r", k) && wait(
                                                        t,
                                                        [&] {
                                                          return shown_log(t) == after_log && counter(t) == count &&
                                                                 t.cursor_row() == 22 &&
                                                                 t.row_text(22, 3, 8) == "Search";
                                                        },
                                                        k, "band or mode not changed");
      };
    }
    if (kill_at >= 0 && !(after_log == in_use_)) ++kills_in_a_change_;
    if (kill_at >= 0) {
      // The change in flight may or may not have reached the disk; a change
      // of band or mode may or may not have been made.
      inflight_set_ = true;
      inflight_log_ = in_use_;
      inflight_ = after;
      switching_ = !(after_log == in_use_);
      switch_to_ = after_log;
    }
    const bool done = run(kill_at);
    if (done && kill_at < 0) {
      log = after;
      in_use_ = after_log;
    }
    if (done && kill_at >= 0) kill(t);  // every key sent and seen: killed idle
    return done;
  }

  std::mt19937 random_;
  std::map<BandMode, Log> logs_{{{"20", "CW"}, {}}, {{"15", "CW"}, {}}, {{"20", "SSB"}, {}}, {{"15", "SSB"}, {}}};
  BandMode in_use_{"20", "CW"};   // the built-in band and mode of a first start
  int kills_in_a_change_ = 0;     // kills while a band or mode changed
  int kills_in_a_pick_list_ = 0;  // of them, kills while a pick list showed
  bool switching_ = false;        // a change of band or mode was in flight at the kill
  BandMode switch_to_;
  bool inflight_set_ = false;  // a change of a log was in flight at the kill
  BandMode inflight_log_;
  Log inflight_;
  int calls_ = 0;
};

TEST(CrashSafety, KilledAtRandomMomentsLosesNoContact) {
  const int kills = env_number("VORAK_CRASH_KILLS", 20);
  const unsigned seed =
      static_cast<unsigned>(env_number("VORAK_CRASH_SEED", static_cast<int>(std::random_device{}() & 0x7FFFFFFF)));
  TempFolder folder;
  CrashRun run(seed);
  int lost = 0;
  for (int kill = 0; kill < kills; ++kill) {
    if (!run.live_and_die(folder)) break;
    lost += run.check(folder);
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%d kills (%d during a change of band or mode, %d of them in a pick list), %d contacts lost (seed %u)\n",
              kills, run.kills_in_a_change(), run.kills_in_a_pick_list(), lost, seed);
  EXPECT_EQ(0, lost);
}

}  // namespace
