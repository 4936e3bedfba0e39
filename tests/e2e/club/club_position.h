// Operating positions of one club log for end-to-end tests: the real program
// in a pseudo-terminal, each in a folder of its own, pointed at the club's
// hubs with a secret file and a name. A Club reads every position's screen
// while any one is waited for, so that no program blocks on a full terminal.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

// How long a step of a club may take: a delivery, a reconnect, a start.
constexpr int kClubPatienceMs = 15000;

// What the link row (row 2, columns 3 to 40) says: the number before a word
// ("Hub: 3 positions", "2 waiting"), or -1 when the word is not there.
int number_before(const std::string& text, const std::string& word);

// A secret file as a club hands it to its positions: the token on its first
// line, readable by its owner only.
void write_secret_file(const std::string& path, const std::string& token);

// One contact as the form takes it.
struct Contact {
  std::string call;
  std::string cls = "2A";
  std::string section = "CT";
};

struct PositionSetup {
  std::string name;         // --position
  std::string hubs;         // --hub URL[,URL...]
  std::string secret_file;  // --hub-secret; empty: none named
  const char* binary = QVORAK_BIN;
  bool by_environment = false;        // VORAK_HUB, VORAK_HUB_SECRET_FILE, VORAK_POSITION instead of the options
  std::vector<std::string> env = {};  // more NAME=VALUE for the program
};

class Club;

class ClubPosition {
 public:
  ClubPosition(Club& club, PositionSetup setup);

  const std::string& name() const { return setup_.name; }
  const TempFolder& folder() const { return folder_of_ ? folder_of_->folder() : folder_; }
  // Runs in the other position's folder from now on (it must not run).
  void use_folder_of(const ClubPosition& other) { folder_of_ = &other; }
  // The environment it gets from its next start on.
  void set_env(std::vector<std::string> env) { setup_.env = std::move(env); }
  PtyTerminal& terminal() { return *terminal_; }
  bool running() const { return terminal_ && !terminal_->exited(); }

  // Starts the program in the folder (again) and takes it past the banner;
  // false, with the screen in the test's failure, when it did not get there.
  bool start();
  // Only starts the program, for a start that is to be refused.
  void launch();
  // The screen as text, for a failure's message.
  std::string screen() const;
  // The screen's rows run together, blanks folded: a message on standard
  // error as it wrapped at the screen's edge.
  std::string said() const;
  // Row 2, columns 3 to 40: the link's words.
  std::string link_row() const;
  // The number the counter shows (the contacts of the band and mode on the
  // screen); -1 when none.
  int counter() const;
  // Whether the panel shows the contact (call, class and section).
  bool panel_shows(const Contact& contact) const;
  bool panel_shows_call(const std::string& call) const;

  // Types a new contact and waits until it is logged (in the panel, the
  // entry line back at Search).
  bool log(const Contact& contact);
  // Types the call and tells whether the program calls it a dupe; the entry
  // line is left at Search either way. -1: neither answer came.
  int is_dupe(const std::string& call);
  // Finds the logged contact by its call and changes its class and section.
  bool edit(const std::string& call, const Contact& changed);
  // Finds the logged contact by its call and deletes it.
  bool remove(const std::string& call);
  // Alt-B to the band: a checkpoint of the club log.
  bool change_band(const std::string& band);
  // A station field opened by its Alt key ('1' Station, 'c' Class, 's'
  // Section), a new text typed over the old, and Enter; waits until the
  // field shows it.
  bool set_station_field(char alt_key, const std::string& text);
  // The station's fields on row 3, blanks cut: "W9FD 3A IL".
  std::string station() const;

  // Waits (reading every position's screen) until the condition holds.
  bool wait(const std::function<bool()>& condition, int timeout_ms = kClubPatienceMs);
  bool wait_link(const std::string& words, int timeout_ms = kClubPatienceMs);

  // Alt-Q and the exit; false when it did not end with status 0.
  bool quit();
  // SIGKILL: no saves, no goodbye to the hub.
  void kill();

  // Every "*.log" of the folder by its name, and every file's name.
  std::map<std::string, std::vector<uint8_t>> log_files() const;
  std::vector<std::string> file_names() const;
  // --cabrillo run in the folder, its standard output.
  PlainRun cabrillo() const;

 private:
  bool fail(const std::string& what);
  bool type_and_wait(const std::string& keys, const std::function<bool()>& condition, const std::string& what);
  std::string status_word() const;

  Club& club_;
  PositionSetup setup_;
  TempFolder folder_;
  const ClubPosition* folder_of_ = nullptr;  // whose folder it uses instead of its own
  std::unique_ptr<PtyTerminal> terminal_;
};

// The positions of one test.
class Club {
 public:
  // Makes a position with its own folder; start() runs it.
  ClubPosition& add(PositionSetup setup);
  // Reads every running position's output until the condition holds or
  // the time is up.
  bool wait(const std::function<bool()>& condition, int timeout_ms = kClubPatienceMs);
  // Reads every running position's output for this long.
  void pump(int milliseconds);
  std::vector<std::unique_ptr<ClubPosition>>& positions() { return positions_; }
  // The screens of all positions, for a failure's message.
  std::string screens() const;

 private:
  std::vector<std::unique_ptr<ClubPosition>> positions_;
};

// The changes the link row says wait to be sent; 0 when it names none.
int changes_waiting(const ClubPosition& position);
// The calls of a ".log" file, each once, and how many records it holds.
std::set<std::string> calls_in_log(const std::vector<uint8_t>& log, size_t& records);
// Waits until every position shows `count` contacts with nothing waiting.
void converge_at(Club& club, const std::vector<ClubPosition*>& positions, int count);

// A failure message naming what differs between two folders' ".log" files.
std::string log_files_difference(const std::map<std::string, std::vector<uint8_t>>& a,
                                 const std::map<std::string, std::vector<uint8_t>>& b);
