// What the positions of a club showed, read from their screens, and the
// final log held against it: nothing a position showed logged is lost
// unless a position showed it deleted, nothing is doubled, nothing comes
// that was never typed, and an edit a position showed done is not undone.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/pty_terminal.h"

class ShownContacts {
 public:
  using Version = std::pair<std::string, std::string>;  // class, section

  // What the test typed: a new contact, or an edit of one.
  void typed(const std::string& call, const Version& version, bool edit);
  // Reads the last-contacts panel of a position at its Search prompt.
  void read_panel(const PtyTerminal& terminal);
  // The position that made the edit showed it done.
  void edit_shown(const std::string& call) { edited_.insert(call); }
  void deletion_shown(const std::string& call) { deleted_.insert(call); }

  // The calls on the panel of a position now: the contacts it can edit.
  static std::vector<std::string> panel_calls(const PtyTerminal& terminal);
  size_t shown_count() const { return shown_.size(); }
  size_t deleted_count() const { return deleted_.size(); }

  // Each fault of a final ".log" file against what was shown, one a line;
  // empty when there is none.
  std::string faults_of(const std::vector<uint8_t>& log) const;

 private:
  std::map<std::string, std::set<Version>> typed_;  // every version typed of each call
  std::map<std::string, std::set<Version>> edits_;  // the versions typed by edits
  std::map<std::string, std::set<Version>> shown_;  // every version a panel showed
  std::set<std::string> edited_;                    // an edit of it shown done
  std::set<std::string> deleted_;                   // shown deleted
};
