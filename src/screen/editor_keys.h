// The keys of the field editor that are not typed: editing, finishing, the
// panel keys and the command keys. The key loop (field_editor.cpp) hands
// each such key here; the keys act through the edit's steps (field_edit.h).
#pragma once

#include "screen/field_edit.h"

// Acts on a whole key that is not typed: a byte, or kExtendedKey and a scan code.
KeyOutcome control_key(FieldEdit& e, int key);
