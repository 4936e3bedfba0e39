// The contact list: building and appending contacts, the search by call,
// deletion, the time stamp, and running out of memory.
#include "domain/contacts/contact_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "domain/clock/clock.h"
#include "entry/entry_loop.h"
#include "support/main_screen_session.h"
#include "support/screen_text.h"

namespace {

// Types a contact into the entry line and logs it as the entry loop does:
// the clock is read, then the contact is built.
void log_call(Session& t, const char* call, const char* cls = "2A", const char* section = "CT") {
  copy_text(t.state.form.fields[kCallField].text, call);
  copy_text(t.state.form.fields[kEntryClassField].text, cls);
  copy_text(t.state.form.fields[kEntrySectionField].text, section);
  read_clock(t.state.clock, t.platform);
  build_contact(t.state);
}

// The calls from the head on, after checking every link of the list both
// ways; a description of the first broken link otherwise.
std::string checked_calls(const State& s) {
  // Both ends must be null or both set. An empty list passes, skips the walks below and comes back
  // as an empty string.
  if ((s.list.oldest == nullptr) != (s.list.newest == nullptr)) return "START and LAST disagree";
  if (s.list.oldest != nullptr && s.list.oldest->older != nullptr) return "PRIOR of START";
  if (s.list.newest != nullptr && s.list.newest->newer != nullptr) return "NEXT of LAST";
  std::string calls;
  const LoggedContact* last = nullptr;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer) {
    // For the head, last is still null. As every node must point back to the one just visited, a
    // chain that loops into itself fails here instead of running for ever.
    if (c->older != last) return "PRIOR of " + std::string(c->CALL);
    if (!calls.empty()) calls += ' ';
    calls += c->CALL;
    last = c;
  }
  // Catches a tail pointer that is not the node where the forward walk ended; for an empty list
  // both are null.
  if (last != s.list.newest) return "LAST is not the tail";
  std::string backwards;
  // Each older call is put in front of the text so far, so the result reads oldest first and
  // compares directly with the forward walk.
  for (const LoggedContact* c = s.list.newest; c != nullptr; c = c->older)
    backwards = std::string(c->CALL) + (backwards.empty() ? "" : " ") + backwards;
  if (backwards != calls) return "PRIOR chain differs: " + backwards;
  return calls;
}

TEST(ContactList, AppendsInTheOrderOfLogging) {
  Session t;
  EXPECT_EQ("", checked_calls(t.state));
  log_call(t, "K4AA");
  EXPECT_EQ("K4AA", checked_calls(t.state));
  log_call(t, "W1AW");
  log_call(t, "AB1C");
  EXPECT_EQ("K4AA W1AW AB1C", checked_calls(t.state)) << "not alphabetical";
  EXPECT_STREQ("K4AA", t.state.list.oldest->CALL);
  EXPECT_STREQ("AB1C", t.state.list.newest->CALL);
  // A successful build leaves the new contact in entry.built; the out-of-memory test below expects
  // null there.
  EXPECT_EQ(t.state.list.newest, t.state.entry.built);
  // Each contact takes one block, so the block count doubles as a leak check here and in the
  // deletion tests.
  EXPECT_EQ(3, t.platform.blocks_in_use());
}

TEST(ContactList, CopiesTheFieldsWithTheirTerminators) {
  Session t;
  copy_text(t.state.form.fields[kLoggerField].text, "KB1XYZA");
  copy_text(t.state.form.fields[kOperatorField].text, "N0OP");
  // The call has ten characters and the section four, so their terminators fall at CALL[10] and
  // SECTION[4], which are checked at the end.
  log_call(t, "VE3ABC/VE7", "599", "1234");
  const LoggedContact& c = *t.state.list.newest;
  EXPECT_EQ("KB1XYZA", member_text(c.LOGGER, sizeof c.LOGGER));
  EXPECT_EQ("N0OP", member_text(c.OPERATOR, sizeof c.OPERATOR));
  EXPECT_EQ("VE3ABC/VE7", member_text(c.CALL, sizeof c.CALL));
  EXPECT_EQ("599", member_text(c.CLASS, sizeof c.CLASS));
  EXPECT_EQ("1234", member_text(c.SECTION, sizeof c.SECTION));
  EXPECT_EQ('\0', c.CALL[10]);
  EXPECT_EQ('\0', c.SECTION[4]);
}

// The UTC time of the moment of logging, one byte a value; the year as the
// years since 1900 in an unsigned byte, so 2028 on still fits.
TEST(ContactList, StampsTheUtcTime) {
  // The June rows gain four hours: 21:59:59 on the 24th becomes 01:59:59 on the 25th. The December
  // row gains five, so 23:30 on the 31st becomes 04:30 on 1 January 2031, and the year is stored
  // as 131.
  struct Case {
    int year, month, day, hour, minute, second;  // Eastern daylight time
    int OUTHR, OUTMN, OUTSE, OUTMM, OUTDD, OUTYY;
  } cases[] = {
      {1995, 6, 5, 14, 3, 7, 18, 3, 7, 6, 5, 95},       {2024, 6, 22, 14, 0, 0, 18, 0, 0, 6, 22, 124},
      {2028, 6, 24, 21, 59, 59, 1, 59, 59, 6, 25, 128}, {2030, 12, 31, 23, 30, 0, 4, 30, 0, 1, 1, 131},
      {2030, 6, 22, 9, 8, 7, 13, 8, 7, 6, 22, 130},
  };
  for (const Case& c : cases) {
    Session t;
    // The time must be set before log_call, which reads the clock once and stamps the contact from
    // that reading.
    t.platform.set_local_time(c.year, c.month, c.day, c.hour, c.minute, c.second);
    log_call(t, "W1AW");
    const LoggedContact& k = *t.state.list.newest;
    EXPECT_EQ(c.OUTHR, k.OUTHR) << c.year;
    EXPECT_EQ(c.OUTMN, k.OUTMN) << c.year;
    EXPECT_EQ(c.OUTSE, k.OUTSE) << c.year;
    EXPECT_EQ(c.OUTMM, k.OUTMM) << c.year;
    EXPECT_EQ(c.OUTDD, k.OUTDD) << c.year;
    EXPECT_EQ(c.OUTYY, k.OUTYY) << c.year;
  }
}

// Indexes start at 0 at the oldest contact. A miss leaves the number of contacts passed, here 5.
// Prefixes, longer calls and lower case all miss.
TEST(ContactList, FindCountsFromTheHeadAndComparesWholeCalls) {
  Session t;
  for (const char* call : {"K4AA", "W1AW/3", "W1AW", "AB1C", "N5XX"}) log_call(t, call);
  struct Case {
    const char* call;
    bool found;
    int16_t found_index;
  } cases[] = {
      {"K4AA", true, 0},   {"W1AW/3", true, 1}, {"W1AW", true, 2}, {"N5XX", true, 4},   {"W1A", false, 5},
      {"W1AW/", false, 5}, {"w1aw", false, 5},  {"", false, 5},    {"K4AAX", false, 5},
  };
  for (const Case& c : cases) {
    // None of the cases expects -7, so an index left over from the previous search cannot pass for
    // a result.
    t.state.list.found_index = -7;
    LoggedContact* found = find_call(t.state.list, c.call);
    EXPECT_EQ(c.found, found != nullptr) << c.call;
    if (found != nullptr) {
      EXPECT_STREQ(c.call, found->CALL) << c.call;
    }
    EXPECT_EQ(c.found_index, t.state.list.found_index) << c.call;
  }
  Session empty;
  // With no contacts to pass, a miss gives index 0, the same index as a hit on the head, so the
  // returned pointer has to tell them apart.
  EXPECT_EQ(nullptr, find_call(empty.state.list, "K4AA"));
  EXPECT_EQ(0, empty.state.list.found_index);
}

TEST(ContactList, DeleteKeepsTheListWhole) {
  // The cases take out the sole contact, the head, the tail, a middle one and either end of a
  // pair, then try a call that is not logged and an empty list.
  struct Case {
    std::vector<const char*> calls;
    const char* deleted;
    const char* left;
  } cases[] = {
      {{"K4AA"}, "K4AA", ""},
      {{"K4AA", "W1AW", "AB1C"}, "K4AA", "W1AW AB1C"},
      {{"K4AA", "W1AW", "AB1C"}, "AB1C", "K4AA W1AW"},
      {{"K4AA", "W1AW", "AB1C"}, "W1AW", "K4AA AB1C"},
      {{"K4AA", "W1AW"}, "W1AW", "K4AA"},
      {{"K4AA", "W1AW"}, "K4AA", "W1AW"},
      {{"K4AA", "W1AW", "AB1C"}, "N5XX", "K4AA W1AW AB1C"},
      {{}, "N5XX", ""},
  };
  for (const Case& c : cases) {
    Session t;
    for (const char* call : c.calls) log_call(t, call);
    copy_text(t.state.form.fields[kCallField].text, c.deleted);
    delete_call(t.state.list, t.state.form.fields[kCallField].text);
    EXPECT_EQ(c.left, checked_calls(t.state)) << "deleting " << c.deleted;
    const std::string left = c.left;
    // The calls are joined by single blanks, so "W1AW AB1C" has one blank and counts as two; the
    // empty text needs its own case.
    const int remaining = left.empty() ? 0 : 1 + static_cast<int>(std::count(left.begin(), left.end(), ' '));
    EXPECT_EQ(remaining, t.state.list.counted()) << "deleting " << c.deleted;
    EXPECT_EQ(remaining, t.platform.blocks_in_use()) << "deleting " << c.deleted << ": its block is released";
  }
}

TEST(ContactList, DeletesOneAfterAnotherDownToEmpty) {
  Session t;
  for (const char* call : {"A1A", "B2B", "C3C", "D4D", "E5E"}) log_call(t, call);
  // The steps remove a middle node, the tail, the head, the tail of the remaining pair and at last
  // the sole node, so each deletion works on links that an earlier one rewrote.
  struct Step {
    const char* deleted;
    const char* left;
  } steps[] = {{"C3C", "A1A B2B D4D E5E"}, {"E5E", "A1A B2B D4D"}, {"A1A", "B2B D4D"}, {"D4D", "B2B"}, {"B2B", ""}};
  for (const Step& step : steps) {
    copy_text(t.state.form.fields[kCallField].text, step.deleted);
    delete_call(t.state.list, t.state.form.fields[kCallField].text);
    EXPECT_EQ(step.left, checked_calls(t.state)) << step.deleted;
  }
  // Appending now checks that the last deletion reset both ends of the list; a stale tail would
  // show up as a broken link.
  log_call(t, "F6F");
  EXPECT_EQ("F6F", checked_calls(t.state)) << "an emptied list takes contacts again";
}

TEST(ContactList, OutOfMemoryLeavesTheListAsItWas) {
  // The failure message is written to the entry row, so this test needs the main screen and not a
  // bare session.
  MainScreenSession t;
  log_call(t, "K4AA");
  log_call(t, "W1AW");
  LoggedContact* last = t.state.list.newest;
  // Set after two contacts are logged, so the next allocation fails while their blocks stay in
  // use.
  t.platform.limit_blocks(0);
  log_call(t, "AB1C");
  EXPECT_EQ(nullptr, t.state.entry.built);
  EXPECT_EQ(last, t.state.list.newest);
  EXPECT_EQ("K4AA W1AW", checked_calls(t.state));
  EXPECT_EQ("out of mem", row_bytes(t.console(), 22, 16, 25));
  EXPECT_EQ("RRRRRRRRRR", row_attributes(t.console(), 22, 16, 25));
  EXPECT_EQ(2, t.platform.blocks_in_use());
  t.platform.unlimit_blocks();
  // The same call goes in once after the limit is lifted, which shows that the failed attempt left
  // nothing half linked.
  log_call(t, "AB1C");
  EXPECT_EQ("K4AA W1AW AB1C", checked_calls(t.state));
}

}  // namespace
