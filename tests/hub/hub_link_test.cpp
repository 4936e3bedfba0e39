// The hub link against one real hub: sending, receiving, the duplicate
// window, resuming, the hub killed and started again, refusals.
#include <gtest/gtest.h>
#include <nats/nats.h>
#include <time.h>

#include <string>
#include <vector>

#include "platform/hub/hub_subjects.h"
#include "support/hub_link_probe.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

int64_t wall_clock_ns() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::vector<std::string> texts_of(const std::vector<HubDelivery>& deliveries) {
  std::vector<std::string> texts;
  for (const HubDelivery& delivery : deliveries) texts.push_back(text_of(delivery));
  return texts;
}

std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(i));
  return texts;
}

TEST(HubLink, ChangesOfOneLinkReachAnotherInOrderAndAreAcknowledged) {
  NatsHub hub;
  LinkProbe sender(test_hub_config({hub.url()}, "one"));
  LinkProbe receiver(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(sender.wait_ready()) << sender.status().reason;
  ASSERT_TRUE(receiver.wait_ready()) << receiver.status().reason;

  int64_t before_ns = wall_clock_ns();
  std::vector<std::string> texts = numbered("contact ", 5);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(sender.publish("one.contact", "one-" + std::to_string(i), texts[i]), i + 1);
  }
  ASSERT_TRUE(receiver.wait_deliveries(5));
  ASSERT_TRUE(sender.wait_acks(5));
  ASSERT_TRUE(sender.wait_deliveries(5)) << "a link receives its own changes in the log's order too";
  int64_t after_ns = wall_clock_ns();

  EXPECT_EQ(texts_of(receiver.deliveries), texts);
  EXPECT_EQ(texts_of(sender.deliveries), texts);
  for (size_t i = 0; i < 5; ++i) {
    const HubDelivery& delivery = receiver.deliveries[i];
    EXPECT_EQ(delivery.sequence, i + 1);
    EXPECT_EQ(delivery.subject, "one.contact");
    EXPECT_EQ(delivery.change_id, "one-" + std::to_string(i));
    // The hub runs on this machine: its clock is ours.
    EXPECT_GE(delivery.hub_time_ns, before_ns - 1000000000);
    EXPECT_LE(delivery.hub_time_ns, after_ns + 1000000000);
    EXPECT_EQ(sender.acks[i].ticket, i + 1);
    EXPECT_EQ(sender.acks[i].sequence, i + 1);
    EXPECT_FALSE(sender.acks[i].duplicate);
    EXPECT_TRUE(sender.acks[i].ok());
  }
  EXPECT_EQ(sender.status().waiting, 0u);
  EXPECT_EQ(receiver.status().received_through, 5u);
  ASSERT_TRUE(sender.wait_for([&] { return sender.status().clock_known; }));
  EXPECT_LT(std::abs(sender.status().clock_offset_ms), 1000);
}

// What the hub sends beyond a subscription's pending limits is dropped by
// the library and counted, so that nobody on the hub can grow a position's
// memory: here a stranger's messages on the presence subjects, each larger
// than what may wait there; the position stays joined and takes the log on.
TEST(HubLink, WhatTheHubSendsBeyondThePendingLimitsIsDroppedAndCounted) {
  NatsHub hub;
  HubConfig config = test_hub_config({hub.url()}, "one");
  config.presence_pending = {64, 1024};
  LinkProbe one(config);
  ASSERT_TRUE(one.wait_ready()) << one.status().reason;
  EXPECT_EQ(0u, one.status().dropped_messages);

  natsConnection* stranger = nullptr;
  ASSERT_EQ(NATS_OK, natsConnection_ConnectTo(&stranger, hub.url().c_str()));
  const std::string large(4000, 'x');
  const int kStrangersMessages = 3;
  for (int i = 0; i < kStrangersMessages; ++i) {
    natsConnection_PublishString(stranger, presence_news_subject(config.subject_root).c_str(), large.c_str());
  }
  natsConnection_FlushTimeout(stranger, 5000);
  natsConnection_Destroy(stranger);
  EXPECT_TRUE(one.wait_for([&] { return one.status().dropped_messages >= kStrangersMessages; }))
      << one.status().dropped_messages;
  one.publish("one.contact", "one-1", "a change after the flood");
  EXPECT_TRUE(one.wait_deliveries(1));
  EXPECT_TRUE(one.status().ready);
}

TEST(HubLink, RefusesAtOnceWhatCanNeverBeSent) {
  NatsHub hub;
  HubConfig config = test_hub_config({hub.url()}, "one");
  config.max_message_bytes = 100;
  LinkProbe link(config, 0, false);
  struct Case {
    std::string subject;
    std::string change_id;
    size_t size;
    bool sent;
  } cases[] = {
      {"one.contact", "id-1", 100, true},   // the largest
      {"one.contact", "id-2", 101, false},  // one byte over
      {"", "id-3", 1, false},               // no subject
      {"one..contact", "id-4", 1, false},   // an empty token
      {"one.*", "id-5", 1, false},          // a wildcard
      {"one.>", "id-6", 1, false},          // a wildcard
      {"one contact", "id-7", 1, false},    // a blank
      {"one.contact", "", 1, false},        // no identity
      {"one.contact", "id 8", 1, false},    // a blank in the identity
      {"one.contact", std::string(129, 'x'), 1, false},
  };
  for (const Case& one : cases) {
    uint64_t ticket = link.link().publish(one.subject, one.change_id, std::vector<uint8_t>(one.size, 'a'));
    EXPECT_EQ(ticket != 0, one.sent) << "'" << one.subject << "' '" << one.change_id << "' " << one.size;
  }
}

TEST(HubLink, AChangeSentTwiceUnderOneIdIsStoredOnce) {
  NatsHub hub;
  LinkProbe sender(test_hub_config({hub.url()}, "one"));
  LinkProbe receiver(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(sender.wait_ready());
  ASSERT_TRUE(receiver.wait_ready());
  sender.publish("one.contact", "one-1", "first");
  sender.publish("one.contact", "one-1", "first again");
  sender.publish("one.contact", "one-2", "second");
  ASSERT_TRUE(sender.wait_acks(3));
  EXPECT_FALSE(sender.acks[0].duplicate);
  EXPECT_TRUE(sender.acks[1].duplicate);
  EXPECT_EQ(sender.acks[1].sequence, sender.acks[0].sequence);
  EXPECT_EQ(sender.acks[2].sequence, 2u);
  ASSERT_TRUE(receiver.wait_deliveries(2));
  EXPECT_FALSE(receiver.wait_for([&] { return receiver.deliveries.size() > 2; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(texts_of(receiver.deliveries), (std::vector<std::string>{"first", "second"}));
}

TEST(HubLink, ReceivesFromAfterAGivenSequence) {
  NatsHub hub;
  LinkProbe sender(test_hub_config({hub.url()}, "one"));
  std::vector<std::string> texts = numbered("change ", 6);
  for (size_t i = 0; i < texts.size(); ++i) sender.publish("one.contact", "one-" + std::to_string(i), texts[i]);
  ASSERT_TRUE(sender.wait_acks(6));

  LinkProbe late(test_hub_config({hub.url()}, "late"), 4);
  ASSERT_TRUE(late.wait_deliveries(2));
  EXPECT_FALSE(late.wait_for([&] { return late.deliveries.size() > 2; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(late.deliveries[0].sequence, 5u);
  EXPECT_EQ(texts_of(late.deliveries), (std::vector<std::string>{"change 4", "change 5"}));

  LinkProbe whole(test_hub_config({hub.url()}, "whole"), 0);
  ASSERT_TRUE(whole.wait_deliveries(6));
  EXPECT_EQ(texts_of(whole.deliveries), texts);
}

// The hub stops answering while a change is on its way, dies (SIGKILL) and
// comes back on its store.
TEST(HubLink, HubKilledAndStartedAgainLosesNothingAcknowledgedAndTheLinkCatchesUp) {
  NatsHub hub;
  LinkProbe sender(test_hub_config({hub.url()}, "one"));
  LinkProbe receiver(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(sender.wait_ready());
  ASSERT_TRUE(receiver.wait_ready());
  std::vector<std::string> texts = numbered("change ", 30);
  for (int i = 0; i < 10; ++i) sender.publish("one.contact", "one-" + std::to_string(i), texts[i]);
  ASSERT_TRUE(sender.wait_acks(10));
  hub.freeze();
  for (int i = 10; i < 20; ++i) sender.publish("one.contact", "one-" + std::to_string(i), texts[i]);
  // The first of them goes out and is never acknowledged.
  ASSERT_TRUE(sender.wait_for([&] { return sender.status().reason.find("sending a change") == 0; }))
      << sender.status().reason;
  EXPECT_EQ(sender.acks.size(), 10u);
  hub.kill_now();
  for (int i = 20; i < 30; ++i) sender.publish("one.contact", "one-" + std::to_string(i), texts[i]);
  ASSERT_TRUE(sender.wait_for([&] { return sender.status().reach == HubReach::kReconnecting; }));
  EXPECT_FALSE(sender.status().ready) << "a link that lost its hub is not ready";
  ASSERT_TRUE(receiver.wait_for([&] { return receiver.status().reach == HubReach::kReconnecting; }));
  EXPECT_FALSE(receiver.status().ready);
  EXPECT_EQ(sender.status().waiting, 20u) << "changes wait while the hub is gone";
  hub.restart();

  ASSERT_TRUE(sender.wait_acks(30)) << sender.status().reason;
  EXPECT_EQ(sender.status().reach, HubReach::kConnected);
  for (size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(sender.acks[i].ticket, i + 1);
    EXPECT_TRUE(sender.acks[i].ok());
    if (i > 0) {
      EXPECT_GT(sender.acks[i].sequence, sender.acks[i - 1].sequence) << "in order, once each";
    }
  }
  ASSERT_TRUE(receiver.wait_deliveries(30)) << receiver.status().reason;
  EXPECT_FALSE(receiver.wait_for([&] { return receiver.deliveries.size() > 30; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(texts_of(receiver.deliveries), texts) << "no gap, no repeat, in order";

  // The store kept everything: a position that joins now gets all of it.
  LinkProbe joiner(test_hub_config({hub.url()}, "three"));
  ASSERT_TRUE(joiner.wait_deliveries(30));
  EXPECT_EQ(texts_of(joiner.deliveries), texts);
  // And the hub's duplicate window survived its restart.
  sender.publish("one.contact", "one-29", "again");
  ASSERT_TRUE(sender.wait_acks(31));
  EXPECT_TRUE(sender.acks[30].duplicate);
}

// A stream made anew and healed holds each contact once as it stands, so
// it is shorter than the one it replaces: until the link takes it afresh,
// what the old stream handed over is no sign that the new one lost changes.
TEST(HubLink, AHealedStreamShorterThanTheOneBeforeIsNotTakenForOneThatLostChanges) {
  NatsHub hub;
  LinkProbe one(test_hub_config({hub.url()}, "one"));
  ASSERT_TRUE(one.wait_ready());
  for (int i = 0; i < 5; ++i) one.publish("one", "one-" + std::to_string(i), "edit " + std::to_string(i));
  ASSERT_TRUE(one.wait_deliveries(5));
  hub.stop();
  hub.wipe_store();
  hub.restart();
  ASSERT_TRUE(one.wait_for([&] { return one.status().lost_changes; })) << one.status().reason;
  EXPECT_EQ(0u, one.status().stream_kept);
  const std::string text = "as it stands";
  const std::vector<uint64_t> tickets =
      one.link().send_ahead({{"heal.one", "one-4", std::vector<uint8_t>(text.begin(), text.end())}});
  ASSERT_EQ(1u, tickets.size());
  ASSERT_TRUE(one.wait_acks(6));
  // Roll calls and reconnects look at the stream again meanwhile.
  const uint64_t checks = one.status().stream_checks;
  ASSERT_TRUE(one.wait_for([&] { return one.status().stream_checks >= checks + 2; })) << one.status().reason;
  EXPECT_FALSE(one.status().lost_changes);
  one.link().receive_again(0);
  ASSERT_TRUE(one.wait_deliveries(6));
  EXPECT_EQ(text, text_of(one.deliveries[5]));
  EXPECT_EQ(1u, one.deliveries[5].sequence);
  const uint64_t later = one.status().stream_checks;
  ASSERT_TRUE(one.wait_for([&] { return one.status().stream_checks >= later + 1; }));
  EXPECT_FALSE(one.status().lost_changes);
  EXPECT_EQ(1u, one.status().received_through);
}

// The hub comes back from an old copy of its store, and other changes have
// taken the places after it by then (the copy was filled at another hub
// before this one came back): the stream is as long as what the link took,
// but holds other messages there. The link tells the place that still
// agrees, as for a stream shorter than what it took.
TEST(HubLink, AStreamThatGaveItsPlacesToOtherChangesIsTold) {
  NatsHub hub;
  TempFolder old_copy, refilled;
  LinkProbe sender(test_hub_config({hub.url()}, "one"));
  LinkProbe receiver(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(sender.wait_ready() && receiver.wait_ready());
  for (int i = 0; i < 3; ++i) sender.publish("one.contact", "one-" + std::to_string(i), "change " + std::to_string(i));
  ASSERT_TRUE(receiver.wait_deliveries(3));
  hub.stop();
  hub.copy_store(old_copy.file("store"));
  hub.restart();
  for (int i = 3; i < 5; ++i) sender.publish("one.contact", "one-" + std::to_string(i), "change " + std::to_string(i));
  ASSERT_TRUE(receiver.wait_deliveries(5)) << receiver.status().reason;
  ASSERT_FALSE(receiver.status().lost_changes);
  hub.stop();
  {
    // The old copy takes two other changes at another hub.
    NatsHub other;
    other.stop();
    other.restore_store(old_copy.file("store"));
    other.restart();
    LinkProbe third(test_hub_config({other.url()}, "three"));
    for (int i = 0; i < 2; ++i)
      third.publish("three.contact", "three-" + std::to_string(i), "other " + std::to_string(i));
    ASSERT_TRUE(third.wait_acks(2));
    EXPECT_EQ(5u, third.acks.back().sequence);
    third.close();
    other.stop();
    other.copy_store(refilled.file("store"));
  }
  hub.restore_store(refilled.file("store"));
  hub.restart();
  ASSERT_TRUE(receiver.wait_for([&] { return receiver.status().lost_changes; })) << receiver.status().reason;
  EXPECT_EQ(3u, receiver.status().stream_kept);
}

TEST(HubLink, StartsWithoutTheHubAndSendsWhatWaitedWhenItComes) {
  NatsHub hub;
  hub.stop();
  LinkProbe link(test_hub_config({hub.url()}, "one"));
  for (int i = 0; i < 3; ++i) link.publish("one.contact", "one-" + std::to_string(i), "waited " + std::to_string(i));
  EXPECT_FALSE(link.wait_for([&] { return !link.acks.empty(); }, std::chrono::milliseconds(300)));
  HubLinkStatus alone = link.status();
  EXPECT_NE(alone.reach, HubReach::kConnected);
  EXPECT_EQ(alone.waiting, 3u);
  hub.restart();
  ASSERT_TRUE(link.wait_acks(3)) << link.status().reason;
  ASSERT_TRUE(link.wait_deliveries(3));
  EXPECT_EQ(texts_of(link.deliveries), (std::vector<std::string>{"waited 0", "waited 1", "waited 2"}));
}

TEST(HubLink, AWrongSecretIsRefusedWithItsReasonAndTheRightOneServes) {
  NatsHub hub(HubSettings{"right-secret", ""});
  LinkProbe wrong(test_hub_config({hub.url()}, "one", "wrong-secret"));
  ASSERT_TRUE(wrong.wait_for([&] { return wrong.status().reach == HubReach::kRefused; }));
  EXPECT_NE(wrong.status().reason.find("refused the secret"), std::string::npos) << wrong.status().reason;
  EXPECT_NE(wrong.status().reason.find("Authorization Violation"), std::string::npos) << wrong.status().reason;
  EXPECT_GT(wrong.link_changes, 0) << "the program is woken to show it";
  EXPECT_FALSE(wrong.status().ready);
  // It keeps trying now and then, and stays refused.
  EXPECT_FALSE(wrong.wait_for([&] { return wrong.status().ready; }, std::chrono::milliseconds(600)));
  EXPECT_EQ(wrong.status().reach, HubReach::kRefused);

  LinkProbe none(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(none.wait_for([&] { return none.status().reach == HubReach::kRefused; }));

  LinkProbe right(test_hub_config({hub.url()}, "three", "right-secret"));
  ASSERT_TRUE(right.wait_ready()) << right.status().reason;
  right.publish("three.contact", "three-1", "hello");
  ASSERT_TRUE(right.wait_deliveries(1));
}

TEST(HubLink, ASecretChangedAtTheHubIsRefusedOnReconnectAndTheLinkComesBackWhenItFits) {
  NatsHub hub(HubSettings{"old-secret", ""});
  LinkProbe link(test_hub_config({hub.url()}, "one", "old-secret"));
  ASSERT_TRUE(link.wait_ready());
  hub.stop();
  hub.set_token("new-secret");
  hub.restart();
  ASSERT_TRUE(link.wait_for([&] { return link.status().reach == HubReach::kRefused; })) << link.status().reason;
  EXPECT_NE(link.status().reason.find("refused the secret"), std::string::npos) << link.status().reason;
  link.publish("one.contact", "one-1", "logged while refused");

  hub.stop();
  hub.set_token("old-secret");
  hub.restart();
  ASSERT_TRUE(link.wait_ready()) << link.status().reason;
  ASSERT_TRUE(link.wait_acks(1));
  ASSERT_TRUE(link.wait_deliveries(1));
  EXPECT_EQ(text_of(link.deliveries[0]), "logged while refused");
}

}  // namespace
