// Crashes at random moments: the real program logs, edits and deletes
// contacts and changes band, from a script, in a pseudo-terminal, and is
// killed with SIGKILL; started again in the same folder, every change that
// the screen had shown as done must be in its log, and nothing else.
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

#include "e2e/pty_terminal.h"
#include "edition.h"
#include "log/contact_list.h"
#include "log/log_saving.h"
#include "platform/scripted_platform.h"
#include "settings/settings_file.h"
#include "state.h"
#include "support/temp_folder.h"
#include "text.h"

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

// What the folder holds for a band: its log with its journal replayed, read
// by the program's own code from a copy of the folder (a replay may tidy the
// journal, and the folder under test must stay as the crash left it).
Log read_log(const TempFolder& folder, const std::string& band) {
  TempFolder copy;
  for (const char* name : {"fd20CW.log", "fd20CW.buf", "fd15CW.log", "fd15CW.buf"})
    if (folder.exists(name)) copy.write(name, folder.read(name));
  ScriptedPlatform platform(copy.path());
  State s(platform, QRP_EDITION);
  copy_text(s.FIELD[F_BAND].STRBUF, band.c_str());
  copy_text(s.FIELD[F_MODE].STRBUF, "CW");
  load_current_log(s);
  Log log;
  for (const CONTACT* c = s.START; c != nullptr; c = c->NEXT) log.push_back({c->CALL, c->CLASS, c->SECTION});
  return log;
}

// The band the program starts on: the settings file's, else the built-in 20.
std::string start_band(const TempFolder& folder) {
  if (!folder.exists("vorak.cfg")) return "20";
  std::vector<uint8_t> bytes = folder.read("vorak.cfg");
  STNPARAM p = {};
  decode_settings(bytes.data(), bytes.size(), p);
  return member_text(p.PBAND, sizeof p.PBAND);
}

class CrashRun {
 public:
  CrashRun(unsigned seed) : random_(seed) {}

  // One life of the program: started, a few changes made and seen, then
  // killed in the middle of one more. Gives false when the program did not
  // answer as expected (a failure is recorded).
  bool live_and_die(const TempFolder& folder) {
    band_ = start_band(folder);
    PtyTerminal::Options options;
    options.binary = QVORAK_BIN;
    options.folder = folder.path();
    PtyTerminal t(options);
    if (!t.wait_for_text("ENTER to continue...")) return fail(t, "no banner");
    t.send("\r");
    Log& log = logs_[band_];
    if (!t.wait_until([&] { return t.row_text(22, 3, 8) == "Search" && counter(t) == std::to_string(log.size()); }))
      return fail(t, "start-up does not show the " + std::to_string(log.size()) + " contacts of band " + band_);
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

  // After a kill: the folder must hold the changes seen as done, plus at
  // most the one in flight. Gives the number of contacts lost.
  int check(const TempFolder& folder) {
    int lost = 0;
    for (const std::string band : {"20", "15"}) {
      Log& expected = logs_[band];
      const Log found = read_log(folder, band);
      if (found == expected) continue;
      if (inflight_band_ == band && found == inflight_) {
        expected = inflight_;  // the last change reached the disk before the kill
        continue;
      }
      for (const Entry& e : expected)
        if (std::find(found.begin(), found.end(), e) == found.end()) ++lost;
      ADD_FAILURE() << "band " << band << " after a kill\n  expected " << describe(expected) << "\n  or       "
                    << (inflight_band_ == band ? describe(inflight_) : "-") << "\n  found    " << describe(found);
      expected = found;
    }
    inflight_band_.clear();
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
    Log& log = logs_[band_];
    const int kind = std::uniform_int_distribution<int>(0, 9)(random_);
    Log after = log;
    std::string after_band = band_;
    std::function<bool(int&)> run;
    if (kind <= 4 || log.empty()) {
      Entry e{new_call(), std::to_string(1 + random_() % 9) + "A", "CT"};
      after.push_back(e);
      const std::string count = std::to_string(after.size());
      run = [&, e, count](int& k) {
        return send(t, e.call + "\r", k) &&
               wait(t, [&] { return t.row_text(22, 3, 2 + static_cast<int>(count.size())) == count; }, k,
                    "no serial number") &&
               send(t, e.cls + "\r" + e.section + "\r", k) &&
               wait(t, [&] { return counter(t) == count && t.row_text(22, 3, 8) == "Search"; }, k, "not logged");
      };
    } else if (kind <= 6) {
      const size_t index = random_() % log.size();
      const Entry e = log[index];
      after.erase(after.begin() + static_cast<long>(index));
      const std::string count = std::to_string(after.size());
      run = [&, e, count](int& k) {
        return send(t, e.call + "\r", k) && wait(t, [&] { return t.row_text(22, 3, 8) == "Dupe! "; }, k, "no dupe") &&
               send(t, "d", k) &&
               wait(t, [&] { return counter(t) == count && t.row_text(22, 3, 8) == "Search"; }, k, "not deleted");
      };
    } else if (kind <= 8) {
      const size_t index = random_() % log.size();
      const Entry e = log[index];
      Entry changed{e.call, std::to_string(1 + random_() % 9) + "F", "GA"};
      after[index] = changed;
      run = [&, e, changed](int& k) {
        return send(t, e.call + "\r", k) && wait(t, [&] { return t.row_text(22, 3, 8) == "Dupe! "; }, k, "no dupe") &&
               send(t, "e", k) && wait(t, [&] { return t.row_text(22, 3, 8) == "Edit  "; }, k, "no edit") &&
               // Ctrl-Y clears a field; Esc would do the same, but an Esc
               // read late runs into the next key and reads as Alt.
               send(t, "\r\x19" + changed.cls + "\r\x19" + changed.section + "\r", k) &&
               wait(t, [&] { return t.row_text(22, 3, 8) == "Search" && panel_shows(t, changed); }, k,
                    "edit not finished");
      };
    } else {
      after_band = band_ == "20" ? "15" : "20";
      const std::string count = std::to_string(logs_[after_band].size());
      const std::string band = after_band;
      run = [&, band, count](int& k) {
        return send(t, "\033b", k) && (t.pump(40), true) && send(t, band + "\r", k) &&
               wait(t, [&] { return t.row_text(5, 9, 10) == band && counter(t) == count && t.row_text(22, 3, 8) == "Search"; },
                    k, "band not changed");
      };
    }
    if (kill_at >= 0) {
      // The change in flight may or may not have reached the disk.
      inflight_band_ = band_;
      inflight_ = after;
    }
    const bool done = run(kill_at);
    if (done && kill_at < 0) {
      log = after;
      band_ = after_band;
    }
    if (done && kill_at >= 0) kill(t);  // every key sent and seen: killed idle
    return done;
  }

  std::mt19937 random_;
  std::map<std::string, Log> logs_{{"20", {}}, {"15", {}}};
  std::string band_ = "20";
  std::string inflight_band_;
  Log inflight_;
  int calls_ = 0;
};

TEST(CrashSafety, KilledAtRandomMomentsLosesNoContact) {
  const int kills = env_number("VORAK_CRASH_KILLS", 20);
  const unsigned seed = static_cast<unsigned>(env_number("VORAK_CRASH_SEED", static_cast<int>(std::random_device{}() & 0x7FFFFFFF)));
  TempFolder folder;
  CrashRun run(seed);
  int lost = 0;
  for (int kill = 0; kill < kills; ++kill) {
    if (!run.live_and_die(folder)) break;
    lost += run.check(folder);
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%d kills, %d contacts lost (seed %u)\n", kills, lost, seed);
  EXPECT_EQ(0, lost);
}

}  // namespace
