// A session whose screen shows the main screen, as start-up leaves it before
// the entry loop runs.
#pragma once

#include "screen/main_screen.h"
#include "support/session.h"

struct MainScreenSession : Session {
  explicit MainScreenSession(const Edition& edition = kQrpEdition) : Session(edition) {
    compose_main_screen(state);
    console().puttext(1, 1, 80, 25, state.screens.screen_image);
  }
};
