// The keeper of the log in use: every change of the log (a contact logged,
// edited or deleted), its load, why it takes no change, and the checkpoint
// before its saves go through one keeper, chosen once. Alone, the log keeps
// itself in its own files and journal (OwnJournal, screen/own_journal.h, the
// State's default); while a hub is named, start-up hands in the club work,
// which keeps the club log the log in use is a view of.
#pragma once

#include <string>
#include <vector>

#include "base/why.h"
#include "domain/contacts/contact.h"

struct State;

class LogKeeper {
 public:
  virtual ~LogKeeper() = default;
  // Fills the list with the log of the band and mode in use and tells on
  // row 25 what the load found.
  virtual void load(State& s) = 0;
  // Why no change can be made now, or why the change just asked for was
  // refused (told once), for row 25, and what to do, for row 24; ok when a
  // change can be made.
  virtual Why change_refusal(State& s) = 0;
  // The same for one more contact, which a full log also refuses.
  virtual Why new_contact_refusal(State& s) = 0;
  // A contact just logged, at the tail of the list: kept once it is on disk
  // (true); left at the tail when it is not, and change_refusal() says why.
  virtual bool logged(State& s, const LoggedContact& c) = 0;
  // The contact at `index` of the list takes the texts of `changed` once the
  // change is on disk (true); it is the contact being edited.
  virtual bool edited(State& s, int index, const LoggedContact& changed) = 0;
  // Takes c, a contact of the list, out of the list and off its count once its
  // deletion is on disk (true).
  virtual bool deleted(State& s, LoggedContact& c) = 0;
  // Writes what the keeper holds whole, as before a save of the log in use;
  // ok, or the trouble in words.
  virtual Why checkpoint(State& s) = 0;
  // Which of `count` contacts of the list, from `newest` back (element 0 is
  // `newest`), are later contacts of a call the log holds before them (two
  // positions logged it apart); a contact past the end is none.
  virtual std::vector<bool> later_dupes(const LoggedContact& newest, int count) const = 0;
  // The position that logged the contact at `index` of the list; empty when
  // the keeper does not know it.
  virtual std::string logged_by(int index) const = 0;
  // What the hub's half of row 2 says of the GOTA station `gota_call` from
  // the start; empty when the keeper's own words there say it.
  virtual std::string station_words(const std::string& gota_call) const = 0;
};
