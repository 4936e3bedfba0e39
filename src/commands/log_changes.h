// The changes of the log in use as the commands and the entry loop make
// them: each goes through the state's keeper (its own journal, or the club
// log while a hub is named), which tells on row 25 what went wrong.
#pragma once

#include "domain/contacts/contact.h"
#include "screen/log_keeper.h"

struct State;

// Loads the log of the band and mode in use and tells what the load found.
void load_current_log(State& s);

// Why the log in use takes no change now, and no new contact; ok when it
// takes it.
Why change_refusal(State& s);
Why new_contact_refusal(State& s);

// One change of the list kept on disk; false when it is not, and
// change_refusal() then says why. c was just logged at the list's tail; the
// contact at `index` is the one being edited.
bool journal_logged(State& s, const LoggedContact& c);
bool journal_edited(State& s, int index, const LoggedContact& c);
// Deletes c, a contact of the list: kept on disk, then out of the list and
// off its count; false when it is not.
bool delete_logged(State& s, LoggedContact& c);
