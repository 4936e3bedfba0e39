// The board end to end: a real hub, two real positions in pseudo-terminals,
// the real vorak-board, and its page in a real headless chromium. Every
// change at a position shows on the page; its numbers are the Cabrillo
// log's; the hub killed and started again is told and caught up; markup
// that reaches the page stays text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "domain/club/club_change.h"
#include "domain/rules/sections.h"
#include "e2e/club/club_position.h"
#include "e2e/club/raw_publisher.h"
#include "support/browser_page.h"
#include "support/child_process.h"
#include "support/club_records.h"
#include "support/least_club_file.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kToken = "vorak-b0a4d000";

using Page = BrowserPage;

// The real board with `arguments` (a free port of 127.0.0.1 added), and its
// page in the browser.
class Board {
 public:
  explicit Board(std::vector<std::string> arguments) : board_(launch(std::move(arguments))) {}
  // Opens the page; empty when it is open, else what went wrong.
  std::string open_page() {
    const std::string said = board_.read_line(kClubPatienceMs);
    const size_t at = said.find("http://");
    if (at == std::string::npos) return "the board said '" + said + "'";
    if (!page.ready()) return "no browser";
    const std::string opened = page.ask("open " + said.substr(at));
    return opened == "ok" ? "" : opened;
  }

 private:
  static ChildProcess::Options launch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), BOARD_BIN);
    arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
    return {arguments, true, ""};
  }
  ChildProcess board_;

 public:
  Page page;  // after the board: it goes first
};

// The last contacts as the page lists them: each call, '*' after a dupe's.
const std::string kRecentCalls =
    "Array.from(document.querySelectorAll('#recent tr[data-call]')).map(r => r.dataset.call + "
    "(r.classList.contains('dupe') && r.querySelector('.dupe-mark').textContent === 'D' ? '*' : '')).join(' ')";

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string recent_is(const std::string& calls) { return "(" + kRecentCalls + ") === " + quoted(calls); }

std::string section_worked(const std::string& section, bool worked) {
  return std::string(worked ? "" : "!") + "document.querySelector('[data-section=\"" + section +
         "\"]').classList.contains('worked')";
}

std::string link_is(const std::string& position, const std::string& link) {
  return "(document.querySelector('tr[data-position=\"" + position +
         "\"]') || {dataset: {}}).dataset.link === " + quoted(link);
}

// A change of the club log with a position's name that carries markup, as
// a stranger could publish it: version, kind, the name, instance, counter,
// band, mode, a record.
std::vector<uint8_t> change_named(const std::string& name) {
  std::vector<uint8_t> bytes = {1, 'L', static_cast<uint8_t>(name.size())};
  bytes.insert(bytes.end(), name.begin(), name.end());
  for (int i = 0; i < 8; ++i) bytes.push_back(i == 0 ? 7 : 0);
  bytes.insert(bytes.end(), {1, 0, 0, 0});
  bytes.insert(bytes.end(), {'2', '0', 0, 0, 'C', 'W', 0, 0});
  bytes.resize(bytes.size() + 47, 0);
  return bytes;
}

// `count` contacts of position CHARLIE over the last hours, on several
// bands, modes and sections, by several operators.
size_t publish_a_day(RawPublisher& stranger, int count) {
  const char* const operators[] = {"W1OP", "K2OP", "N3OP", "AB4OP"};
  const int logs[][2] = {{3, 0}, {2, 0}, {3, 1}, {4, 1}, {2, 3}, {5, 0}};
  const time_t now = time(nullptr);
  size_t sent = 0;
  for (int i = 0; i < count; ++i) {
    Change change;
    change.origin = "CHARLIE";
    change.id = {0xc0ffeeULL, static_cast<uint32_t>(i + 1)};
    change.contact = change.id;
    change.kind = ChangeKind::kLog;
    change.log = {logs[i % 6][0], logs[i % 6][1]};
    change.record = record_of("K" + std::to_string(i % 10) + "CL" + std::string(1, static_cast<char>('A' + i / 10)));
    const std::string op = operators[i % 4], section = kSections[(i * 7) % kSectionCount];
    std::fill(change.record.begin(), change.record.begin() + kRecordCall, 0);
    std::copy(op.begin(), op.end(), change.record.begin() + kRecordOperator);
    std::copy(op.begin(), op.end(), change.record.begin() + kRecordLogger);
    std::fill(change.record.begin() + kRecordSection, change.record.begin() + kRecordTime, 0);
    std::copy(section.begin(), section.end(), change.record.begin() + kRecordSection);
    const time_t when = now - 5 * 3600 + (5 * 3600 - 60) * i / count;
    struct tm t;
    gmtime_r(&when, &t);
    const uint8_t stamp[6] = {static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min),
                              static_cast<uint8_t>(t.tm_sec),  static_cast<uint8_t>(t.tm_mon + 1),
                              static_cast<uint8_t>(t.tm_mday), static_cast<uint8_t>(t.tm_year)};
    std::copy(stamp, stamp + 6, change.record.begin() + kRecordTime);
    if (stranger.publish("vorak.log.CHARLIE", change_id_text(change.id), encode_change(change)) != 0) ++sent;
  }
  return sent;
}

int count_of(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

TEST(BoardPage, ShowsTheClubLogLiveAndAsTheCabrilloLogCountsIt) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder board_folder;
  const std::string secret = board_folder.file("hub.secret");
  write_secret_file(secret, kToken);
  write_least_club_file(board_folder);

  Club club;
  ClubPosition& a = club.add({"ALPHA", hub.url(), secret});
  ClubPosition& b = club.add({"BRAVO", hub.url(), secret});
  ASSERT_TRUE(a.start()) << a.screen();
  ASSERT_TRUE(b.start()) << b.screen();

  Board board({"--hub", hub.url(), "--hub-secret", secret, "--qrp", "--club-file", board_folder.file("vorak.club")});
  ASSERT_EQ(board.open_page(), "");
  Page& page = board.page;
  ASSERT_EQ(page.wait("document.body.dataset.version").substr(0, 2), "ok");

  // Logged, edited, deleted at the positions.
  ASSERT_TRUE(a.log({"W1AW", "1B", "GA"}));
  ASSERT_EQ(page.wait(recent_is("W1AW")).substr(0, 2), "ok") << page.js(kRecentCalls);
  EXPECT_EQ(page.wait(section_worked("GA", true)).substr(0, 2), "ok");
  ASSERT_TRUE(b.log({"K4AA", "2A", "NFL"}));
  ASSERT_EQ(page.wait(recent_is("K4AA W1AW")).substr(0, 2), "ok") << page.js(kRecentCalls);
  EXPECT_EQ(page.wait(link_is("ALPHA", "reached") + " && " + link_is("BRAVO", "reached")).substr(0, 2), "ok");
  ASSERT_TRUE(a.edit("W1AW", {"W1AW", "3A", "EMA"}));
  EXPECT_EQ(page.wait(section_worked("EMA", true) + " && " + section_worked("GA", false)).substr(0, 2), "ok");
  ASSERT_TRUE(b.remove("K4AA"));
  ASSERT_EQ(page.wait(recent_is("W1AW")).substr(0, 2), "ok") << page.js(kRecentCalls);
  EXPECT_EQ(page.wait(section_worked("NFL", false)).substr(0, 2), "ok");

  // The hub goes: the page says since when; both positions log one call
  // apart; the hub comes back and the page catches up, the later one a dupe.
  hub.kill_now();
  EXPECT_EQ(page.wait("document.getElementById('hub').dataset.state === 'lost' && "
                      "document.getElementById('hub').textContent.includes('not heard from since')")
                .substr(0, 2),
            "ok")
      << page.js("document.getElementById('hub').textContent");
  ASSERT_TRUE(a.log({"N5XX", "1D", "STX"}));
  ASSERT_TRUE(b.log({"N5XX", "1D", "STX"}));
  hub.restart();
  EXPECT_EQ(page.wait("document.getElementById('hub').dataset.state === 'reached'").substr(0, 2), "ok");
  ASSERT_EQ(page.wait("(" + kRecentCalls + ").split(' ').sort().join(' ') === 'N5XX N5XX* W1AW'").substr(0, 2), "ok")
      << page.js(kRecentCalls);

  // Markup in a text of the stream reaches the page as text.
  RawPublisher stranger(hub.url(), kToken);
  ASSERT_NE(0u, stranger.publish("vorak.log.X", "0000000000000007-1", change_named("<b>bold</b>")));
  EXPECT_EQ(page.wait("document.getElementById('hub').textContent.includes('<b>bold</b>')").substr(0, 2), "ok")
      << page.js("document.getElementById('hub').textContent");
  EXPECT_EQ(page.js("document.querySelectorAll('b').length === document.querySelectorAll('.rates b').length"), "true");

  // A third position's day, sent straight to the stream: the page as a
  // club's log fills it, for the README's picture.
  const size_t sent = publish_a_day(stranger, 40);
  ASSERT_EQ(page.wait("last.contacts === " + std::to_string(3 + sent)).substr(0, 2), "ok") << page.js("last.contacts");
  const std::string shot = std::string(BINARY_DIR) + "/board-page.png";
  EXPECT_EQ(page.ask("screenshot " + shot), "ok");

  // A position that quits shows as gone; its folder's Cabrillo log claims
  // what the page claims, and its QSO and X-QSO lines are the page's counts.
  ASSERT_TRUE(a.quit());
  EXPECT_EQ(page.wait(link_is("ALPHA", "gone") + " && " + link_is("BRAVO", "reached")).substr(0, 2), "ok");
  const PlainRun cabrillo = a.cabrillo();
  ASSERT_EQ(0, cabrillo.exit_status) << cabrillo.err;
  const size_t claim = cabrillo.out.find("CLAIMED-SCORE: ");
  ASSERT_NE(claim, std::string::npos) << cabrillo.out;
  const std::string claimed = cabrillo.out.substr(claim + 15, cabrillo.out.find('\n', claim) - claim - 15);
  EXPECT_EQ(page.js("document.getElementById('claimed').textContent"), "\"" + claimed + "\"");
  const int dupes = count_of(cabrillo.out, "X-QSO:");
  const int counted = count_of(cabrillo.out, "QSO:") - dupes;
  EXPECT_EQ(page.js("last.contacts - last.dupes"), std::to_string(counted));
  EXPECT_EQ(page.js("last.dupes"), std::to_string(dupes));
  EXPECT_EQ(page.js("last.modes.reduce((a, m) => a + m.contacts, 0)"), std::to_string(counted));
  EXPECT_GE(dupes, 1);
}

TEST(BoardPage, FollowsAStationAloneThroughItsFolder) {
  Club club;
  ClubPosition& alone = club.add({"", "", ""});
  ASSERT_TRUE(alone.start()) << alone.screen();
  // qvorak, the QRP edition, logs here: the board scores as it does.
  Board board({"--folder", alone.folder().path(), "--qrp"});
  ASSERT_EQ(board.open_page(), "");
  Page& page = board.page;
  ASSERT_EQ(page.wait("document.getElementById('hub').dataset.state === 'folder'").substr(0, 2), "ok");
  // Each change reaches the journal at once, and the page with it.
  ASSERT_TRUE(alone.log({"W1AW", "1B", "GA"}));
  ASSERT_TRUE(alone.log({"K4AA", "2A", "NFL"}));
  ASSERT_EQ(page.wait(recent_is("K4AA W1AW") + " && " + section_worked("NFL", true)).substr(0, 2), "ok")
      << page.js(kRecentCalls);
  ASSERT_TRUE(alone.edit("W1AW", {"W1AW", "3A", "EMA"}));
  EXPECT_EQ(page.wait(section_worked("EMA", true) + " && " + section_worked("GA", false)).substr(0, 2), "ok");
  ASSERT_TRUE(alone.remove("K4AA"));
  ASSERT_EQ(page.wait(recent_is("W1AW")).substr(0, 2), "ok") << page.js(kRecentCalls);
  ASSERT_TRUE(alone.quit());
  const PlainRun cabrillo = alone.cabrillo();
  ASSERT_EQ(0, cabrillo.exit_status) << cabrillo.err;
  const size_t claim = cabrillo.out.find("CLAIMED-SCORE: ");
  ASSERT_NE(claim, std::string::npos) << cabrillo.out;
  EXPECT_EQ(page.wait("document.getElementById('claimed').textContent === '" +
                      cabrillo.out.substr(claim + 15, cabrillo.out.find('\n', claim) - claim - 15) + "'")
                .substr(0, 2),
            "ok")
      << page.js("document.getElementById('claimed').textContent");
}

}  // namespace
