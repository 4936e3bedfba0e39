// The log of the current band and mode in memory: a doubly linked list of
// contacts in the order they were logged.
#pragma once

#include "domain/contacts/contact.h"

// The log of the band and mode in use, in memory.
struct ContactList {
  CONTACT* START = nullptr;  // the oldest contact; null while the list is empty
  CONTACT* LAST = nullptr;   // the newest contact; null while the list is empty
  int16_t NUMREC = 0;        // records read by the last load (LOADDAT), less those deleted since
  int16_t Z = 0;             // contacts before the one the last FIND found; the list's length when it found none
  int16_t K = 0;             // the contacts of the log as counted: the counter, the rate and the score use it
};

struct State;

// Builds a contact from the Logger, Operator, Call, Class and Section fields
// and the clock reading at TIMEPTR, and appends it. Without memory it shows
// "out of mem" and stores nothing (INFO is then null).
void BLDDBASE(State& s);
// Links I in at the tail of the list whose head is TOP; gives the new head.
CONTACT* DLS_STORE(State& s, CONTACT* I, CONTACT* TOP);
// The first contact from the head whose call is CALL, or null; sets Z to the
// number of contacts before it (to the list's length when there is none).
CONTACT* FIND(State& s, const char* CALL);
// Removes the contact whose call is the Call field's text, if there is one.
void DELETE(State& s);
// Links a contact in behind LAST at once, without the walk of DLS_STORE: for
// contacts that come back from a file in their order.
void append_at_tail(State& s, CONTACT* c);
// Takes the newest contact out of the list and gives its block back.
void remove_last(State& s);
// Gives every contact of the list back and leaves the list empty.
void release_list(State& s);
// Number of contacts in the list.
int list_length(const State& s);
