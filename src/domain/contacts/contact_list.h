// The log of the current band and mode in memory: a doubly linked list of
// contacts in the order they were logged. All changes to the links are made
// here.
#pragma once

#include <cstdint>

#include "domain/contacts/contact.h"

class Platform;

// The log of the band and mode in use, in memory. The list counts its own
// contacts: only the functions below that link a contact in or out change
// the count.
struct ContactList {
  explicit ContactList(Platform& memory_in) : memory(memory_in) {}
  // Gives the contacts back: a test's list leaves the leak checker a clean
  // run; the program's own goes only as the program ends.
  ~ContactList();
  ContactList(const ContactList&) = delete;
  ContactList& operator=(const ContactList&) = delete;

  // The contacts of the log: the counter, the rate, the score and the saves count them.
  int counted() const { return length_; }

  Platform& memory;                 // where the blocks of the contacts come from
  LoggedContact* oldest = nullptr;  // the oldest contact; null while the list is empty
  LoggedContact* newest = nullptr;  // the newest contact; null while the list is empty
  int16_t found_index = 0;  // contacts before the one the last find_call found; the list's length when it found none

 private:
  int length_ = 0;

  friend LoggedContact* store_contact(ContactList&, LoggedContact*, LoggedContact*);
  friend void append_at_tail(ContactList&, LoggedContact*);
  friend void unlink_contact(ContactList&, LoggedContact*);
  friend void insert_before(ContactList&, LoggedContact*, LoggedContact*);
  friend void release_list(ContactList&);
};

// A zeroed contact of the list's memory, in no list yet; null when there is
// no memory for it.
LoggedContact* obtain_contact(ContactList& list);
// Gives the block of a contact that is in no list back.
void release_contact(ContactList& list, LoggedContact* c);

// Links `contact` in at the tail of the list whose head is `head`; gives the
// new head.
LoggedContact* store_contact(ContactList& list, LoggedContact* contact, LoggedContact* head);
// The first contact from the head whose call is `call`, or null; sets
// found_index to the number of contacts before it (to the list's length when
// there is none).
LoggedContact* find_call(ContactList& list, const char* call);
// Removes the contact whose call is `call`, if there is one.
void delete_call(ContactList& list, const char* call);
// Links a contact in behind the newest at once, without the walk of store_contact: for
// contacts that come back from a file in their order.
void append_at_tail(ContactList& list, LoggedContact* c);
// Takes the newest contact out of the list and gives its block back.
void remove_last(ContactList& list);
// Takes a contact of the list out and gives its block back.
void remove_contact(ContactList& list, LoggedContact* c);
// Takes a contact of the list out and keeps its block: someone still holds it.
void unlink_contact(ContactList& list, LoggedContact* c);
// Links c in before `next`, a contact of the list; at the tail when next is null.
void insert_before(ContactList& list, LoggedContact* next, LoggedContact* c);
// The contact at a place of the list, walked to from the nearer end; null
// past its end.
LoggedContact* contact_near(const ContactList& list, int index);
// Gives every contact of the list back and leaves the list empty.
void release_list(ContactList& list);
// The contact at a place of the list (0 the oldest); null past its end.
LoggedContact* contact_at(const ContactList& list, uint32_t index);
// The place of a contact of the list, 0 for the oldest.
int position_of(const ContactList& list, const LoggedContact& c);
