// A list of so many contacts, for tests of what the count does, where the
// contacts themselves do not matter.
#pragma once

#include "domain/contacts/contact_list.h"

// Makes the list hold `count` blank contacts in place of what it held.
inline void hold_contacts(ContactList& list, int count) {
  release_list(list);
  for (int i = 0; i < count; ++i) append_at_tail(list, obtain_contact(list));
}
