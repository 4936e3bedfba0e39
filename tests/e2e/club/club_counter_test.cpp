// The counter of a position whose panel is covered (the worked-before
// display, an edit) when another position's contact arrives: once the cover
// has gone, it counts that contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/club/club_position.h"
#include "support/nats_hub.h"

namespace {

int waiting_at(const ClubPosition& p) { return std::max(0, number_before(p.link_row(), "waiting")); }

TEST(ClubCounter, AContactThatArrivedUnderACoveredPanelIsCounted) {
  struct Case {
    const char* what;
    const char* cover;       // keys after the worked call's Enter
    const char* cover_word;  // the status word while it is up
    const char* end;         // keys that end it
  };
  const Case cases[] = {
      {"the worked-before display", "", "Dupe! ", "\r"},
      {"the edit form", "e", "Edit  ",
       "\r\x19"
       "1B\r\x19"
       "GA\r"},
  };
  for (const Case& k : cases) {
    NatsHub hub;
    Club club;
    ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
    ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
    ASSERT_TRUE(a.start() && b.start()) << k.what;
    ASSERT_TRUE(a.log({"W1AW", "1B", "GA"})) << k.what;
    ASSERT_TRUE(b.wait([&] { return b.counter() == 1; })) << k.what << "\n" << b.screen();
    PtyTerminal& t = b.terminal();
    t.send("W1AW\r");
    ASSERT_TRUE(b.wait([&] { return t.row_text(22, 3, 8) == "Dupe! "; })) << k.what << "\n" << b.screen();
    t.send(k.cover);
    ASSERT_TRUE(b.wait([&] { return t.row_text(22, 3, 8) == k.cover_word; })) << k.what << "\n" << b.screen();
    ASSERT_TRUE(a.log({"K4AA"})) << k.what;
    ASSERT_TRUE(a.wait([&] { return waiting_at(a) == 0; })) << k.what;
    club.pump(300);  // the contact reaches B under the cover
    t.send(k.end);
    EXPECT_TRUE(b.wait([&] { return t.row_text(22, 3, 8) == "Search" && b.counter() == 2; })) << k.what << "\n"
                                                                                              << b.screen();
    ASSERT_TRUE(a.quit() && b.quit()) << k.what;
  }
}

}  // namespace
