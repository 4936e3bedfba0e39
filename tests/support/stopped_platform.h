// The test double whose input ends as the terminal going away or the system
// stopping the program would end it, rather than as a script used up.
#pragma once

#include "base/edition.h"
#include "platform/scripted_platform.h"
#include "screen/state.h"
#include "support/temp_folder.h"

class StoppedPlatform : public ScriptedPlatform {
 public:
  StoppedPlatform(std::string folder, StopReason reason) : ScriptedPlatform(std::move(folder)), reason_(reason) {}
  StopReason stop_reason() const override {
    StopReason r = ScriptedPlatform::stop_reason();
    return r == StopReason::kScriptEnded ? reason_ : r;
  }

 private:
  StopReason reason_;
};

struct StoppedSession {
  explicit StoppedSession(StopReason reason) : platform(folder.path(), reason), state(platform, kQrpEdition) {}
  TempFolder folder;
  StoppedPlatform platform;
  State state;
};
