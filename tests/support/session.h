// A fresh program state on the test double, in a folder of its own.
#pragma once

#include "base/edition.h"
#include "platform/scripted_platform.h"
#include "screen/state.h"
#include "support/temp_folder.h"

struct Session {
  explicit Session(const Edition& edition = kQrpEdition) : platform(folder.path()), state(platform, edition) {}
  TempFolder folder;
  ScriptedPlatform platform;
  State state;
  Console& console() { return platform.console(); }
};
