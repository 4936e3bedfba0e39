// Work that goes on beside the key path: the links to the club's hub and to
// the rig, whose threads raise the platform's wake signal when they bring
// something. The key wait gives every such work a pass whenever it wakes
// without a key; a work may also ask for the editor's turn, to make a change
// that must come between contacts (a band or mode that the rig is on). The
// layers above implement it; start-up hands it to the State.
#pragma once

#include "screen/flow.h"

struct State;

class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // Takes in what the other threads brought and shows it. Writes cells only
  // (the link row, the panel), never the text window or the cursor, since an
  // edit may be going on.
  virtual void pass(State& s) = 0;
  // Whether a change waits for the editor's turn.
  virtual bool wants_turn() const { return false; }
  // Makes that change, as the command it stands for would, while the Call
  // field is edited between contacts; ends as that command ends.
  virtual CommandEnd take_turn(State&) { return CommandEnd::kContinue; }
};
