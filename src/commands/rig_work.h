// The rig beside the key path: the link row shows what the rig link last
// read, and the band and mode the radio moves to become the log in use, as
// Alt-B and Alt-M with those values would, between contacts only.
#pragma once

#include <optional>
#include <string>

#include "platform/rig/rig_link.h"
#include "screen/background.h"

class RigWork : public BackgroundWork {
 public:
  // The link must outlive the work.
  explicit RigWork(const RigLink& link) : link_(link) {}

  // Takes the latest reading: redraws the rig's part of the link row when
  // its words change (a reading that grew stale too, seen within a clock
  // pass), and notes a band or mode the radio moved to that the screen does
  // not show.
  void pass(State& s) override;
  bool wants_turn() const override { return !band_.waiting.empty() || !mode_.waiting.empty(); }
  // Changes the band (first) or the mode that waits; one change a turn.
  CommandEnd take_turn(State& s) override;

 private:
  // The band or the mode: the rig's value last acted on ("" for none of the
  // logs'), and the change that waits for the editor's turn. A value acted
  // on is followed once: a choice by hand stays until the radio moves.
  struct Following {
    std::optional<std::string> acted;  // none before the first reading
    std::string waiting;               // "" when no change waits
  };
  void follow(Following& following, const std::string& rig_value, const char* screen_value);

  const RigLink& link_;
  std::optional<uint64_t> version_;  // of the reading last taken
  bool stale_ = false;               // whether it was stale then
  Following band_;
  Following mode_;
};
