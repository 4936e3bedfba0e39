// What the hub's link brings, from arbitrary bytes, as the club work takes
// it: deliveries of the stream (sound changes or not, on their own subject
// and id or another's, in order, repeated or with gaps), the hub's answers
// to this position's changes (stored, duplicates, refused, for tickets it
// gave or never gave), the link's status changing, and the passes of the
// program that take it in. The contact list stays well formed and counted,
// nothing answered waits, and the club files left behind open again to the
// same club log.
//
// The input is a run of items, each a kind byte and its bytes:
//   0 a delivery: length (1), flags (1), the message's bytes. Flags: bit 0
//     a subject other than its own, bit 1 an id other than its own, bit 2
//     the stream skips a sequence before it, bit 3 the sequence of the one
//     before it again;
//   1 an answer: ticket (1), flags (1): bit 0 a duplicate, bit 1 refused,
//     bit 2 stored at the sequence of the last delivery;
//   2 an echo: the stream brings back the change of ticket (1) as sent;
//   3 the link's status: reach and flags (1), positions (1), the stream's
//     creation and its last sequence (1);
//   4 a pass of the program.
#include <cstring>
#include <string>
#include <vector>

#include "base/edition.h"
#include "commands/club_work.h"
#include "commands/log_changes.h"
#include "domain/club/club_change.h"
#include "domain/logs/log_file.h"
#include "list_checks.h"
#include "platform/hub/hub_link.h"
#include "platform/memory_files.h"
#include "platform/scripted_platform.h"
#include "screen/main_screen.h"
#include "screen/state.h"
#include "three_contacts.h"

namespace {

// A hub link whose news the input makes.
class FuzzLink : public HubLink {
 public:
  void start(uint64_t) override {}
  uint64_t publish(const std::string& subject, const std::string& change_id,
                   const std::vector<uint8_t>& data) override {
    sent.push_back({subject, change_id, data});
    return sent.size();
  }
  HubNews take_news() override {
    HubNews taken = std::move(news);
    news = HubNews();
    return taken;
  }
  void follow_club(uint64_t, int64_t) override {}
  // What the hub lost goes out as any change does: here, after what was sent.
  std::vector<uint64_t> send_ahead(const std::vector<HubChange>& changes) override {
    std::vector<uint64_t> tickets;
    for (const HubChange& change : changes) tickets.push_back(publish(change.subject, change.change_id, change.data));
    current.lost_changes = false;
    return tickets;
  }
  uint64_t receive_again(uint64_t) override { return ++reception; }
  HubLinkStatus status() const override { return current; }

  struct Sent {
    std::string subject, change_id;
    std::vector<uint8_t> data;
  };
  std::vector<Sent> sent;  // ticket N is sent[N - 1]
  HubNews news;
  HubLinkStatus current;
  uint64_t sequence = 0;  // the stream's last
  uint64_t reception = 0;
};

// Takes the items of `data` into `link`, passing `work` where told.
void feed(const uint8_t* data, size_t size, FuzzLink& link, ClubWork& work, State& s) {
  size_t at = 0;
  auto take = [&](size_t n) -> const uint8_t* {
    if (n > size - at) return nullptr;
    const uint8_t* taken = data + at;
    at += n;
    return taken;
  };
  while (at < size) {
    const uint8_t kind = data[at++];
    switch (kind % 5) {
      case 0: {
        const uint8_t* head = take(2);
        if (head == nullptr) return;
        const uint8_t* bytes = take(head[0]);
        if (bytes == nullptr) return;
        const uint8_t flags = head[1];
        HubDelivery d;
        d.data.assign(bytes, bytes + head[0]);
        Change c;
        const bool sound = decode_change(bytes, head[0], c).ok();
        d.subject = sound && !(flags & 1) ? c.origin : "TENT-Z";
        d.change_id = sound && !(flags & 2) ? change_id_text(c.id) : "0000000000000001-1";
        if (!(flags & 8) || link.sequence == 0) link.sequence += (flags & 4) ? 2 : 1;
        d.sequence = link.sequence;
        link.news.deliveries.push_back(std::move(d));
        break;
      }
      case 1: {
        const uint8_t* bytes = take(2);
        if (bytes == nullptr) return;
        HubAck ack;
        ack.ticket = bytes[0];
        ack.duplicate = bytes[1] & 1;
        if (bytes[1] & 2) {
          ack.why = Why::because("the hub refused the change");
        } else {
          ack.sequence = (bytes[1] & 4) ? link.sequence : ++link.sequence;
        }
        link.news.acks.push_back(ack);
        break;
      }
      case 2: {
        const uint8_t* ticket = take(1);
        if (ticket == nullptr) return;
        if (*ticket == 0 || *ticket > link.sent.size()) break;
        const FuzzLink::Sent& sent = link.sent[*ticket - 1];
        HubDelivery d;
        d.subject = sent.subject;
        d.change_id = sent.change_id;
        d.data = sent.data;
        d.sequence = ++link.sequence;
        link.news.deliveries.push_back(std::move(d));
        break;
      }
      case 3: {
        const uint8_t* bytes = take(3);
        if (bytes == nullptr) return;
        HubLinkStatus& status = link.current;
        status.reach = static_cast<HubReach>(bytes[0] & 3);
        status.ready = bytes[0] & 4;
        status.name_in_use = bytes[0] & 8;
        status.secret_in_clear = bytes[0] & 16;
        status.positions = bytes[1];
        status.stream_created_ns = (bytes[2] & 3) * 1000000000LL;
        status.stream_last_sequence = link.sequence > (bytes[2] >> 2) ? link.sequence - (bytes[2] >> 2) : 0;
        link.news.link_changed = true;
        break;
      }
      default:
        work.pass(s);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> kLog = three_contact_log();  // taken in (and sent) at the first join
  MemoryFiles folder;
  folder.put("fd20CW.log", kLog.data(), kLog.size());
  ScriptedPlatform platform(folder);
  ClubWorkCounts before;
  {
    State s(platform, kQrpEdition);
    FuzzLink link;
    ClubWork work("TENT-A", 0xA1, platform, link);
    check(work.open().ok());
    work.start_link();
    check(work.counts().imported == 3 && link.sent.size() == 3);
    s.background = {&work};
    s.keeper = &work;
    s.dupes_elsewhere = &work;
    load_current_log(s);
    compose_main_screen(s);
    platform.console().puttext(1, 1, 80, 25, s.screens.screen_image);

    feed(data, size, link, work, s);
    work.pass(s);
    check(checked_list_length(s) == s.list.counted());
    before = work.counts();
    check(before.waiting <= link.sent.size());
    work.finish(s);
    s.keeper = &s.own_journal;
    s.dupes_elsewhere = &s.sister_calls;
    s.background.clear();
    release_list(s.list);
  }

  // What it left in the folder opens again to the same club log.
  State s(platform, kQrpEdition);
  FuzzLink link;
  ClubWork again("TENT-A", 0xA2, platform, link);
  check(again.open().ok());
  const ClubWorkCounts after = again.counts();
  check(after.contacts == before.contacts && after.last_sequence == before.last_sequence);
  check(after.waiting == before.waiting && after.refused == before.refused);
  return 0;
}
