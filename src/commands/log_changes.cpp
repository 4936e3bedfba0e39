#include "commands/log_changes.h"

#include "screen/state.h"

void load_current_log(State& s) { s.keeper->load(s); }

Why change_refusal(State& s) { return s.keeper->change_refusal(s); }

Why new_contact_refusal(State& s) { return s.keeper->new_contact_refusal(s); }

bool journal_logged(State& s, const LoggedContact& c) { return s.keeper->logged(s, c); }

bool journal_edited(State& s, int index, const LoggedContact& c) { return s.keeper->edited(s, index, c); }

bool delete_logged(State& s, LoggedContact& c) { return s.keeper->deleted(s, c); }
