// The log in use kept alone: loaded from its own ".log" file with its
// journal replayed, each change appended to its own ".buf" journal and
// synced before it is shown, no checkpoint (its saves write it whole). The
// State's keeper unless a club log is named.
#pragma once

#include "domain/logs/log_file.h"
#include "screen/log_keeper.h"

class OwnJournal : public LogKeeper {
 public:
  void load(State& s) override;
  Why change_refusal(State& s) override;
  Why new_contact_refusal(State& s) override;
  bool logged(State& s, const LoggedContact& c) override;
  bool edited(State& s, int index, const LoggedContact& changed) override;
  bool deleted(State& s, LoggedContact& c) override;
  Why checkpoint(State& s) override;
  std::vector<bool> later_dupes(const LoggedContact& newest, int count) const override;
  std::string logged_by(int index) const override;
  std::string station_words(const std::string& gota_call) const override;

  // Appends the deletion of the contact at `index` of the list to the
  // journal, synced, and leaves the list as it is; false when it is not
  // journaled, and row 25 then says why.
  bool journal_deleted(State& s, int index);
};

// Shows what a load told: "MEM ERR" at column 70, then each line over row 25.
void show_load_report(State& s, const LoadReport& report);
