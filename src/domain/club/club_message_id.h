// A change's message id on the hub. The hub drops, anywhere in the stream
// and whatever the subject, a second message under an id it stored in the
// last two minutes; so an id that another client could guess would let it
// publish first and have the change dropped. A change goes out as its
// identity and a part nobody else can make: "00c0ffee00c0ffee-42-" and 16
// hex digits of a keyed hash (SipHash-2-4) of the identity under a key
// drawn at the position's start and never sent. Its resends carry the same
// id, so the hub still keeps one copy. Heal copies (club_log_heal.cpp) go
// under the bare identity, which every healing position shares, and the
// position checks that what the hub kept under it is the change.
#pragma once

#include <cstdint>
#include <string>

#include "domain/club/club_identity.h"

// The message id of the change `id` under the position's secret `key`.
std::string change_message_id(const ChangeId& id, uint64_t key);

// Whether a delivered message id names the change `id`: its identity alone
// (as positions of earlier versions sent it) or with an unguessable part.
bool message_id_names(const std::string& message_id, const ChangeId& id);

// SipHash-2-4 of one 64-bit word and a 32-bit word under the 128-bit key.
uint64_t keyed_hash(uint64_t key0, uint64_t key1, uint64_t word, uint32_t more);
