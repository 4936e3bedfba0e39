// The club log that several positions share, as the layers below it see it:
// when a hub is named, the log in use is a view of it, and the contacts
// logged, edited and deleted here go through it instead of the log's own
// journal. The commands layer implements it; start-up hands it to the State.
#pragma once

#include <string>

#include "base/why.h"
#include "domain/contacts/contact.h"

struct State;

class SharedLog {
 public:
  virtual ~SharedLog() = default;
  // Fills the list with the club's log of the band and mode in use, in
  // place of the log's load; K and NUMREC count it.
  virtual void load(State& s) = 0;
  // Why no change can be made now, or why the change just asked for was
  // refused (told once), in words for row 25, and what to do, for row 24;
  // ok when it can be made.
  virtual Why refusal() = 0;
  // A contact just logged, at the tail of the list: kept there once it is on
  // disk (true); left at the tail when it is not (refusal() says why).
  virtual bool logged(State& s, const CONTACT& c) = 0;
  // The contact at `index` of the list takes the texts of `changed` once
  // the change is on disk (true); it must be the contact being edited.
  virtual bool edited(State& s, int index, const CONTACT& changed) = 0;
  // Takes c out of the list once its deletion is on disk (true).
  virtual bool deleted(State& s, CONTACT& c) = 0;
  // Whether the contact at `index` of the list is a later contact of a call
  // that the log holds before it (two positions logged it while apart).
  virtual bool later_dupe(int index) const = 0;
  // The position that logged the contact at `index` of the list; empty when
  // the club log does not know it.
  virtual std::string logged_by(int index) const = 0;
  // Writes the club's files whole (the logs, the state), as before a save
  // of the log in use; ok, or the trouble in words.
  virtual Why checkpoint(State& s) = 0;
};
