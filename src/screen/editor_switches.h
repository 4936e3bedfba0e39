// The switches that the field editor and the entry loop share.
#pragma once

#include <cstdint>

struct EditorSwitches {
  int16_t overwrite = 1;       // 0 insert, otherwise overwrite; the cursor's shape shows which
  int16_t bell_at_search = 0;  // 1: sound the bell at the next Search prompt (a Call field finished empty)
  int16_t editing_logged = 0;  // 1 while a logged contact is edited
};
