// The club's values (club_values_link.h) over NATS: two JetStream key-value
// buckets beside the club log. STREAM_STATION (VORAK_STATION) holds the key "station", which
// any position puts; STREAM_PLACES one key per position (its name in hex),
// which only that position puts, again every presence interval, and deletes
// as it leaves. The places' bucket keeps a value for a few intervals only,
// and a place not heard of for as long is dropped here too: a position
// killed without a goodbye stops counting within that time.
//
// A put to a bucket is also a message on the key's subject, which every
// position hears through a plain subscription: a place heard so is taken as
// it came (its one writer puts in order); a station heard so is read again
// from the bucket, which holds the last one put whatever the order the
// messages took. The whole of both is read at set-up and after a reconnect,
// and a station the hub lost is put again by a position that knows one.
//
// The values have a thread of their own, with their own JetStream context
// on the link's connection, so that a slow bucket never holds up the club
// log; the library's threads only take the messages in.
#pragma once

#include <nats/nats.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/hub/club_values_link.h"
#include "platform/hub/hub_link.h"
#include "platform/hub/nats_subscriptions.h"
#include "platform/wake_signal.h"

// How many presence intervals a place lives without being put again.
constexpr int kPlaceLifetimeIntervals = 3;

// Makes the two buckets of the club's values (the set-up's identity does, on
// a club's own hub); existing ones are no error. Empty when there, else why.
Why make_club_values_buckets(jsCtx* js, const HubConfig& config);

class ClubValues {
 public:
  using Clock = std::chrono::steady_clock;

  // `wake` tells the program that values changed. Starts the values' thread,
  // which waits for a connection.
  ClubValues(const HubConfig& config, WakeSignal& wake);
  // Ends the thread; the connection must be let go of first.
  ~ClubValues();
  ClubValues(const ClubValues&) = delete;
  ClubValues& operator=(const ClubValues&) = delete;

  // The program's side (ClubValuesLink).
  void set_station(const std::vector<uint8_t>& value);
  void keep_station(const std::vector<uint8_t>& value);
  void set_place(const std::vector<uint8_t>& value);
  ClubValuesNews take();

  // The link's side. Hears the buckets' messages from now on (the
  // subscriptions join `subscriptions`) and works on `connection` until
  // let go of. Empty, or why not.
  Why join(natsConnection* connection, SubscriptionSet& subscriptions);
  // After a reconnect: everything read and put again (the hub may be another).
  void back_again();
  // As the link ends, the connection still up: removes this position's
  // place (waiting at most `patience` for it) and lets go of the connection.
  void leave(std::chrono::milliseconds patience);
  // Lets go of the connection (closed by now, so that a call in flight
  // returns): false when the thread did not within `patience`, and then
  // still holds it.
  bool let_go(std::chrono::milliseconds patience);

 private:
  static void on_station_message(natsConnection* connection, natsSubscription* subscription, natsMsg* message,
                                 void* closure);
  static void on_place_message(natsConnection* connection, natsSubscription* subscription, natsMsg* message,
                               void* closure);
  void run();
  // Whether a step is due now; else lowers `deadline` to when one is.
  bool due_locked(Clock::time_point now, Clock::time_point& deadline) const;
  // Puts and reads what is due.
  void step(natsConnection* connection);
  bool bind(natsConnection* connection);
  void put_station();
  void read_station();
  void put_place();
  void read_places();
  void expire_places();
  void remove_place();
  void release_handles();
  // A step that failed: tried again after the retry wait; a bucket that did
  // not answer is looked up (and made) again first.
  void failed_locked(natsStatus status);
  // Whether the program had nothing to take (a new change then raises the
  // wake signal; more changes before the take do not); with the lock held.
  bool news_was_empty_locked() const;

  struct Place {
    std::vector<uint8_t> value;
    Clock::time_point heard;  // when it was put, as well as this position can tell
  };

  const HubConfig& config_;
  WakeSignal& wake_;
  const std::string own_key_;
  const Clock::duration lifetime_;

  // The thread's own.
  jsCtx* js_ = nullptr;
  kvStore* station_bucket_ = nullptr;
  kvStore* places_bucket_ = nullptr;

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable wake_thread_;
  std::condition_variable thread_idle_;
  bool stopping_ = false;
  natsConnection* connection_ = nullptr;  // the link's, while the thread may use it
  bool leaving_ = false;                  // remove the place, then let go of the connection
  bool holding_ = false;                  // the thread holds handles of a connection (or is in a step)
  bool bound_ = false;
  Clock::time_point next_try_{};  // after a failed step
  // The station: the one set here waiting to be put, what this position
  // knows, and the hub's as last read.
  std::optional<std::vector<uint8_t>> station_wanted_;
  uint64_t station_generation_ = 0;  // a set_station() counts up; a read begun before is void
  std::optional<std::vector<uint8_t>> station_known_;
  bool station_read_needed_ = false;
  bool station_told_ = false;  // the hub's station has been read once
  std::optional<std::vector<uint8_t>> station_hub_;
  // This position's place.
  std::vector<uint8_t> place_;
  bool place_put_needed_ = false;
  bool place_put_ = false;  // the hub holds it (to be removed as the link ends)
  Clock::time_point next_place_put_{};
  // The places of all positions.
  std::map<std::string, Place> places_;
  bool places_read_needed_ = false;
  bool reading_places_ = false;
  std::set<std::string> heard_while_reading_;
  // What the program has not taken yet.
  bool station_changed_ = false;
  bool places_changed_ = false;

  std::thread thread_;  // last: started once everything above is made
};
