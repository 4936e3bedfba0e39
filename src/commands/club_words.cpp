// The hub's words on the link row: a few short, steady words, the first
// that applies of the table below, bright when they call for attention.
//   Hub: name NAME in use elsewhere     another position holds this name: nothing is sent
//   Hub: refused the secret[, N waiting]  the hub refused the club's secret
//   Hub: holds another club log         the hub's stream was made for another club log: nothing is shared
//   Hub: healing, N to send             the hub lost changes: this position sends them again
//   Hub: certificate of another host    a tls:// hub's certificate names another host than its address
//   Hub: untrusted certificate          a tls:// hub's certificate is signed by nobody trusted here
//   Hub: not reached[, N waiting]       the hub is lost or was never reached
//   Hub: connecting[, N waiting]        reaching it for the first time
//   Hub: clock N s off the hub's        this computer's clock is more than a minute off
//   ..., NAME[+N] on 20 CW              last, after the positions: another position of this station (main
//                                       or GOTA) is on this band and mode (SSB and FM are one, phone), N
//                                       more besides it; its name cut to fit (bright)
//   Hub: N waiting to send              connected; changes of this position not yet stored by the hub
//   Hub: N positions                    connected, nothing waiting (N counts this one; "joined" until counted)
//   ..., N bad                          after the last two: messages of the stream that were no changes of the
//                                       club log (or a counter's jump), refused and counted, messages dropped
//                                       beyond the link's pending limits, changes of this position whose
//                                       id another message held, and values of the club's station or places
//                                       that are none (bright)
//   ..., in clear                       after those: the secret goes to a nats:// hub beyond this
//                                       computer, where the field network can read it (bright)
//   GOTA, ...                           before all of them at the club's GOTA station
#include <cstdlib>
#include <string>

#include "commands/club_work_core.h"
#include "platform/console.h"
#include "screen/link_row.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

constexpr int64_t kClockSlackMs = 60000;
constexpr size_t kLeastNameCells = 4;  // of another position's name, however little room the row has

std::string count_of(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string with_waiting(std::string words, size_t waiting) {
  if (waiting > 0) words += ", " + std::to_string(waiting) + " waiting";
  return words;
}

// The words and the other position where this one is, its name cut so
// that they fit the hub's part of the row: "Hub: 3 positions, TENT-2+1 on
// 20 CW". Where `words` leave too little room, `shorter` stand for them.
std::string with_clash(const std::string& words, const std::string& shorter, const PlaceClash& clash) {
  const std::string more = clash.more > 0 ? "+" + std::to_string(clash.more) : std::string();
  const std::string tail = more + " on " + clash.band + " " + clash.mode;
  auto room_after = [&](const std::string& head) {
    const size_t used = head.size() + tail.size();
    return used < static_cast<size_t>(kLinkHubWidth) ? kLinkHubWidth - used : 0;
  };
  std::string head = words + ", ";
  if (room_after(head) < std::min(clash.first.size(), kLeastNameCells)) head = shorter + ", ";
  return head + clash.first.substr(0, std::max(room_after(head), kLeastNameCells)) + tail;
}

// The characters of a row's cells from `column`, `width` of them.
std::string row_characters(const Console& console, int row, int column, int width) {
  std::vector<uint8_t> cells(static_cast<size_t>(width) * 2);
  console.gettext(column, row, column + width - 1, row, cells.data());
  std::string text;
  for (int i = 0; i < width; ++i) text.push_back(static_cast<char>(cells[static_cast<size_t>(i) * 2]));
  return text;
}

}  // namespace

void ClubWorkCore::update_words() {
  update_hub_words();
  // The GOTA station says which station it is, as it does without a hub.
  if (!gota_call.empty()) words = "GOTA, " + words;
}

void ClubWorkCore::update_hub_words() {
  const HubLinkStatus status = link.status();
  const size_t waiting = club.unsent_changes();
  const uint64_t bad = club.counts().refused + status.refused_deliveries + status.dropped_messages + preempted +
                       bad_places + (bad_station ? 1 : 0);
  alarm = true;
  if (status.name_in_use) {
    words = "Hub: name " + club.position() + " in use elsewhere";
  } else if (status.reach == HubReach::kRefused) {
    words = with_waiting("Hub: refused the secret", waiting);
  } else if (other_club) {
    words = "Hub: holds another club log";
  } else if (!status.ready && status.reason.find("certificate is made out to another host") != std::string::npos) {
    words = "Hub: certificate of another host";
  } else if (!status.ready && status.reason.find("certificate") != std::string::npos) {
    // A tls:// hub whose certificate this position does not trust (--hub-ca).
    words = with_waiting("Hub: untrusted certificate", waiting);
  } else if (!status.ready || status.reach != HubReach::kConnected) {
    const bool trouble = status.reach == HubReach::kReconnecting || !status.reason.empty();
    words = with_waiting(trouble ? "Hub: not reached" : "Hub: connecting", waiting);
    alarm = trouble;
  } else if (status.clock_known && std::llabs(status.clock_offset_ms) > kClockSlackMs) {
    words = "Hub: clock " + std::to_string(std::llabs(status.clock_offset_ms) / 1000) + " s off the hub's";
  } else {
    alarm = false;
    if (healing)
      words = "Hub: healing, " + std::to_string(heal_tickets.size()) + " to send";
    else if (waiting > 0)
      words = "Hub: " + std::to_string(waiting) + " waiting to send";
    else if (status.positions > 0)
      words = "Hub: " + count_of(static_cast<size_t>(status.positions), "position", "positions");
    else
      words = "Hub: joined";
    const std::string plain = words;
    // Messages on the hub that are no changes of the club log: counted, never applied.
    if (bad > 0) {
      words += ", " + std::to_string(bad) + " bad";
      alarm = true;
    }
    if (status.secret_in_clear) {
      words += ", in clear";
      alarm = true;
    }
    // Two signals of one station on one band and mode, where the rules allow one.
    if (clash && waiting == 0 && !healing) {
      words = with_clash(words, plain, *clash);
      alarm = true;
    }
  }
}

void ClubWorkCore::draw_words(State& s) {
  // Only over the main screen's row: the station box's top edge is there
  // and the row holds the words drawn last (or nothing yet).
  uint8_t top[kScreenColumns * 2];
  s.console.gettext(1, 1, kScreenColumns, 1, top);
  if (!std::equal(top, top + sizeof top, s.screens.screen_image)) return;
  const std::string cells = row_characters(s.console, kLinkRow, kLinkHubColumn, kLinkHubWidth);
  if (cells != drawn && cells != std::string(kLinkHubWidth, ' ')) return;
  if (s.link_row.hub == words && s.link_row.hub_alarm == alarm && cells == drawn) return;
  s.link_row.hub = words;
  s.link_row.hub_alarm = alarm;
  draw_link_row(s.console, s.link_row);
  drawn = row_characters(s.console, kLinkRow, kLinkHubColumn, kLinkHubWidth);
}
