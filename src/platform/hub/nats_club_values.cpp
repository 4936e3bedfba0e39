#include "platform/hub/nats_club_values.h"

#include <time.h>

#include <algorithm>
#include <cstring>

#include "platform/hub/hub_buckets.h"
#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_trouble.h"

namespace {

constexpr const char* kStationKey = "station";  // as the club's own hub allows it
constexpr int32_t kMostValueBytes = 256;        // the values are one short line; the program refuses a long one itself
constexpr int64_t kMostBucketBytes = int64_t{1} << 20;
constexpr size_t kMostPlaces = 1000;  // a read of the places takes no more, whatever the bucket holds

std::string station_bucket_name(const HubConfig& config) { return config.stream + "_STATION"; }
std::string places_bucket_name(const HubConfig& config) { return config.stream + "_PLACES"; }
// The subjects of a bucket's keys, as its stream takes them.
std::string bucket_subjects(const std::string& bucket) { return "$KV." + bucket + ".>"; }
// The subject of one key.
std::string key_subject(const std::string& bucket, const std::string& key) { return "$KV." + bucket + "." + key; }

std::chrono::nanoseconds place_lifetime(const HubConfig& config) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(config.presence_interval * kPlaceLifetimeIntervals);
}

// Binds the bucket, making it when it is not there (and another position
// may make it in the meantime).
natsStatus bind_bucket(kvStore** bucket, jsCtx* js, const HubConfig& config, const std::string& name, int64_t ttl_ns) {
  natsStatus status = js_KeyValue(bucket, js, name.c_str());
  if (status != NATS_NOT_FOUND) return status;
  kvConfig wanted;
  init_bucket(wanted, config, name);
  wanted.MaxValueSize = kMostValueBytes;
  wanted.MaxBytes = kMostBucketBytes;
  wanted.TTL = ttl_ns;
  status = js_CreateKeyValue(bucket, js, &wanted);
  if (status != NATS_OK) status = js_KeyValue(bucket, js, name.c_str());
  return status;
}

std::vector<uint8_t> bytes_of(const void* data, int length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return data != nullptr && length > 0 ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
}

// The key of a message on a bucket's subject; empty when it is not one.
std::string key_of(const char* subject, const std::string& bucket) {
  const std::string prefix = "$KV." + bucket + ".";
  if (subject == nullptr || std::strncmp(subject, prefix.c_str(), prefix.size()) != 0) return {};
  return subject + prefix.size();
}

int64_t wall_clock_ns() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

Why make_club_values_buckets(jsCtx* js, const HubConfig& config) {
  const struct {
    std::string name;
    int64_t ttl_ns;
  } buckets[] = {{station_bucket_name(config), 0}, {places_bucket_name(config), place_lifetime(config).count()}};
  for (const auto& wanted : buckets) {
    kvStore* bucket = nullptr;
    const natsStatus status = bind_bucket(&bucket, js, config, wanted.name, wanted.ttl_ns);
    if (bucket != nullptr) kvStore_Destroy(bucket);
    if (status != NATS_OK) return Why::because("cannot make the club's values on the hub: " + nats_trouble(status));
  }
  return {};
}

ClubValues::ClubValues(const HubConfig& config, WakeSignal& wake)
    : config_(config),
      wake_(wake),
      own_key_(hex_token(config.position)),
      lifetime_(place_lifetime(config)),
      thread_([this] { run(); }) {}

ClubValues::~ClubValues() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_thread_.notify_all();
  thread_.join();
  release_handles();
}

void ClubValues::release_handles() {
  if (station_bucket_ != nullptr) kvStore_Destroy(station_bucket_);
  if (places_bucket_ != nullptr) kvStore_Destroy(places_bucket_);
  if (js_ != nullptr) jsCtx_Destroy(js_);
  station_bucket_ = nullptr;
  places_bucket_ = nullptr;
  js_ = nullptr;
}

void ClubValues::set_station(const std::vector<uint8_t>& value) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    station_wanted_ = value;
    station_known_ = value;
    ++station_generation_;
    // What the hub held before is older than this: never told after it.
    station_changed_ = false;
  }
  wake_thread_.notify_all();
}

void ClubValues::keep_station(const std::vector<uint8_t>& value) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (station_known_ == value) return;
    station_known_ = value;
    // The hub held none when last read: now there is one to put.
    if (station_told_ && !station_hub_) station_read_needed_ = true;
  }
  wake_thread_.notify_all();
}

void ClubValues::set_place(const std::vector<uint8_t>& value) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (place_ == value) return;
    place_ = value;
    place_put_needed_ = true;
  }
  wake_thread_.notify_all();
}

ClubValuesNews ClubValues::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  ClubValuesNews news;
  news.station_changed = station_changed_;
  if (station_changed_) news.station = station_hub_;
  news.places_changed = places_changed_;
  if (places_changed_)
    for (const auto& entry : places_) news.places[entry.first] = entry.second.value;
  station_changed_ = false;
  places_changed_ = false;
  return news;
}

bool ClubValues::news_was_empty_locked() const { return !station_changed_ && !places_changed_; }

Why ClubValues::join(natsConnection* connection, SubscriptionSet& subscriptions) {
  const struct {
    std::string subject;
    natsMsgHandler handler;
  } wanted[] = {{key_subject(station_bucket_name(config_), kStationKey), on_station_message},
                {key_subject(places_bucket_name(config_), "*"), on_place_message}};
  for (const auto& one : wanted) {
    natsSubscription* subscription = nullptr;
    const natsStatus status =
        natsConnection_Subscribe(&subscription, connection, one.subject.c_str(), one.handler, this);
    if (status != NATS_OK || !subscriptions.add(subscription, config_.presence_pending))
      return Why::because("cannot hear the club's values on the hub: " + nats_trouble(status));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connection_ = connection;
    leaving_ = false;
  }
  back_again();
  return {};
}

void ClubValues::back_again() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    station_read_needed_ = true;
    places_read_needed_ = true;
    place_put_needed_ = !place_.empty();
    next_try_ = {};
  }
  wake_thread_.notify_all();
}

void ClubValues::leave(std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (connection_ == nullptr) return;
  leaving_ = true;
  wake_thread_.notify_all();
  // A step in flight ends first; a hub that does not answer keeps the place
  // for its lifetime, no longer.
  thread_idle_.wait_for(lock, patience, [this] { return connection_ == nullptr; });
}

bool ClubValues::let_go(std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(mutex_);
  connection_ = nullptr;
  leaving_ = false;
  wake_thread_.notify_all();
  return thread_idle_.wait_for(lock, patience, [this] { return !holding_; });
}

void ClubValues::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (connection_ == nullptr || leaving_) {
      if (holding_) {
        const bool remove = leaving_ && connection_ != nullptr;
        lock.unlock();
        if (remove) remove_place();
        release_handles();
        lock.lock();
        holding_ = false;
        bound_ = false;
        connection_ = nullptr;
        leaving_ = false;
        thread_idle_.notify_all();
        continue;
      }
      connection_ = nullptr;
      leaving_ = false;
      thread_idle_.notify_all();
      wake_thread_.wait(lock);
      continue;
    }
    Clock::time_point deadline = Clock::time_point::max();
    if (!due_locked(Clock::now(), deadline)) {
      if (deadline == Clock::time_point::max())
        wake_thread_.wait(lock);
      else
        wake_thread_.wait_until(lock, deadline);
      continue;
    }
    natsConnection* connection = connection_;
    holding_ = true;
    lock.unlock();
    step(connection);
    lock.lock();
  }
}

bool ClubValues::due_locked(Clock::time_point now, Clock::time_point& deadline) const {
  auto at = [&](Clock::time_point when) {
    if (when <= now) return true;
    deadline = std::min(deadline, when);
    return false;
  };
  const bool work = station_wanted_ || station_read_needed_ || places_read_needed_ || !bound_ ||
                    (!place_.empty() && place_put_needed_);
  if (work && at(next_try_)) return true;
  // A failed step holds everything back but the places' lifetimes.
  if (!place_.empty() && at(std::max(next_place_put_, next_try_))) return true;
  for (const auto& entry : places_)
    if (at(entry.second.heard + lifetime_)) return true;
  return false;
}

void ClubValues::failed_locked(natsStatus status) {
  next_try_ = Clock::now() + config_.retry_wait;
  // No stream took it: the bucket is gone (a store wiped); look it up again.
  if (status == NATS_NO_RESPONDERS || status == NATS_NOT_FOUND) bound_ = false;
}

bool ClubValues::bind(natsConnection* connection) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bound_) return true;
  }
  release_handles();
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = config_.ack_wait.count();
  natsStatus status = natsConnection_JetStream(&js_, connection, &options);
  if (status != NATS_OK) js_ = nullptr;
  if (status == NATS_OK) status = bind_bucket(&station_bucket_, js_, config_, station_bucket_name(config_), 0);
  if (status == NATS_OK)
    status = bind_bucket(&places_bucket_, js_, config_, places_bucket_name(config_), place_lifetime(config_).count());
  std::lock_guard<std::mutex> lock(mutex_);
  if (status != NATS_OK) {
    // A hub whose buckets nobody made yet, nor may this position: later.
    next_try_ = Clock::now() + config_.refused_retry;
    return false;
  }
  bound_ = true;
  station_read_needed_ = true;
  places_read_needed_ = true;
  place_put_needed_ = !place_.empty();
  return true;
}

void ClubValues::step(natsConnection* connection) {
  // Places age whether the hub answers or not.
  expire_places();
  if (!bind(connection)) return;
  put_station();
  read_station();
  put_place();
  read_places();
}

void ClubValues::put_station() {
  std::vector<uint8_t> value;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!station_wanted_ || !bound_ || Clock::now() < next_try_) return;
    value = *station_wanted_;
    generation = station_generation_;
  }
  uint64_t revision = 0;
  const natsStatus status =
      kvStore_Put(&revision, station_bucket_, kStationKey, value.data(), static_cast<int>(value.size()));
  std::lock_guard<std::mutex> lock(mutex_);
  if (status != NATS_OK) {
    failed_locked(status);
    return;
  }
  // A set since waits for its own put.
  if (generation == station_generation_) station_wanted_.reset();
  station_read_needed_ = true;
}

void ClubValues::read_station() {
  std::optional<std::vector<uint8_t>> known;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!station_read_needed_ || station_wanted_ || !bound_ || Clock::now() < next_try_) return;
    station_read_needed_ = false;
    generation = station_generation_;
    known = station_known_;
  }
  std::optional<std::vector<uint8_t>> held;
  kvEntry* entry = nullptr;
  natsStatus status = kvStore_Get(&entry, station_bucket_, kStationKey);
  if (status == NATS_OK) {
    held = bytes_of(kvEntry_Value(entry), kvEntry_ValueLen(entry));
    kvEntry_Destroy(entry);
  } else if (status == NATS_NOT_FOUND && known) {
    // None there (a new hub, a store wiped): what this position knows,
    // unless another position put one first.
    uint64_t revision = 0;
    status = kvStore_Create(&revision, station_bucket_, kStationKey, known->data(), static_cast<int>(known->size()));
    if (status == NATS_OK) held = known;
  } else if (status == NATS_NOT_FOUND) {
    status = NATS_OK;
  }
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (status != NATS_OK) {
      station_read_needed_ = true;
      failed_locked(status);
      return;
    }
    // Read before a set here: that set's value comes after it.
    if (generation != station_generation_ || station_wanted_) return;
    if (station_told_ && held == station_hub_) return;
    station_told_ = true;
    station_hub_ = held;
    raise = news_was_empty_locked();
    station_changed_ = true;
  }
  if (raise) wake_.raise();
}

void ClubValues::put_place() {
  std::vector<uint8_t> value;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    if (place_.empty() || !bound_ || now < next_try_) return;
    if (!place_put_needed_ && now < next_place_put_) return;
    value = place_;
    place_put_needed_ = false;
    next_place_put_ = now + config_.presence_interval;
  }
  uint64_t revision = 0;
  const natsStatus status =
      kvStore_Put(&revision, places_bucket_, own_key_.c_str(), value.data(), static_cast<int>(value.size()));
  std::lock_guard<std::mutex> lock(mutex_);
  if (status != NATS_OK) {
    place_put_needed_ = true;
    failed_locked(status);
    return;
  }
  place_put_ = true;
}

void ClubValues::remove_place() {
  bool put;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    put = place_put_ && bound_;
    place_put_ = false;
  }
  if (put && places_bucket_ != nullptr) kvStore_Delete(places_bucket_, own_key_.c_str());
}

void ClubValues::read_places() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!places_read_needed_ || !bound_ || Clock::now() < next_try_) return;
    places_read_needed_ = false;
    reading_places_ = true;
    heard_while_reading_.clear();
  }
  // The keys the bucket holds, from its stream's subjects, then each value.
  const std::string bucket = places_bucket_name(config_);
  const std::string subjects = bucket_subjects(bucket);
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = config_.ack_wait.count();
  options.Stream.Info.SubjectsFilter = subjects.c_str();
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  const std::string stream = "KV_" + bucket;
  natsStatus status = js_GetStreamInfo(&info, js_, stream.c_str(), &options, &code);
  std::vector<std::string> keys;
  if (status == NATS_OK && info->State.Subjects != nullptr) {
    const jsStreamStateSubjects& listed = *info->State.Subjects;
    for (int i = 0; i < listed.Count && keys.size() < kMostPlaces; ++i) {
      const std::string key = key_of(listed.List[i].Subject, bucket);
      if (!key.empty()) keys.push_back(key);
    }
  }
  if (info != nullptr) jsStreamInfo_Destroy(info);
  std::map<std::string, Place> read;
  const Clock::time_point now = Clock::now();
  const int64_t wall_now = wall_clock_ns();
  for (size_t i = 0; status == NATS_OK && i < keys.size(); ++i) {
    kvEntry* entry = nullptr;
    const natsStatus got = kvStore_Get(&entry, places_bucket_, keys[i].c_str());
    if (got == NATS_NOT_FOUND) continue;  // removed as its position left
    if (got != NATS_OK) {
      status = got;
      break;
    }
    // Its age by the hub's clock, as well as ours can tell it: never more
    // than its lifetime, never less than nothing.
    const auto age = std::chrono::nanoseconds(std::clamp<int64_t>(
        wall_now - kvEntry_Created(entry), 0, std::chrono::duration_cast<std::chrono::nanoseconds>(lifetime_).count()));
    read[keys[i]] = {bytes_of(kvEntry_Value(entry), kvEntry_ValueLen(entry)),
                     now - std::chrono::duration_cast<Clock::duration>(age)};
    kvEntry_Destroy(entry);
  }
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reading_places_ = false;
    if (status != NATS_OK) {
      places_read_needed_ = true;
      failed_locked(status);
      return;
    }
    // What was heard meanwhile is newer than what was read.
    for (const std::string& key : heard_while_reading_) {
      auto heard = places_.find(key);
      if (heard != places_.end())
        read[key] = heard->second;
      else
        read.erase(key);
    }
    heard_while_reading_.clear();
    places_.swap(read);
    raise = news_was_empty_locked();
    places_changed_ = true;
  }
  if (raise) wake_.raise();
}

void ClubValues::expire_places() {
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    bool gone = false;
    for (auto it = places_.begin(); it != places_.end();) {
      if (it->second.heard + lifetime_ <= now) {
        it = places_.erase(it);
        gone = true;
      } else {
        ++it;
      }
    }
    if (!gone) return;
    raise = news_was_empty_locked();
    places_changed_ = true;
  }
  if (raise) wake_.raise();
}

void ClubValues::on_station_message(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  auto* values = static_cast<ClubValues*>(closure);
  const bool station = key_of(natsMsg_GetSubject(message), station_bucket_name(values->config_)) == kStationKey;
  natsMsg_Destroy(message);
  if (!station) return;
  {
    std::lock_guard<std::mutex> lock(values->mutex_);
    values->station_read_needed_ = true;
  }
  values->wake_thread_.notify_all();
}

void ClubValues::on_place_message(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  auto* values = static_cast<ClubValues*>(closure);
  const std::string key = key_of(natsMsg_GetSubject(message), places_bucket_name(values->config_));
  const char* operation = nullptr;
  const bool removed = natsMsgHeader_Get(message, "KV-Operation", &operation) == NATS_OK && operation != nullptr &&
                       (std::strcmp(operation, "DEL") == 0 || std::strcmp(operation, "PURGE") == 0);
  std::vector<uint8_t> value = bytes_of(natsMsg_GetData(message), natsMsg_GetDataLength(message));
  natsMsg_Destroy(message);
  if (key.empty()) return;
  bool raise = false;
  {
    std::unique_lock<std::mutex> lock(values->mutex_);
    if (values->reading_places_) values->heard_while_reading_.insert(key);
    auto known = values->places_.find(key);
    if (removed) {
      if (known == values->places_.end()) return;
      values->places_.erase(known);
    } else if (known != values->places_.end() && known->second.value == value) {
      // Told again as it was, so that it lives on: nothing for the program.
      known->second.heard = Clock::now();
      lock.unlock();
      values->wake_thread_.notify_all();
      return;
    } else if (known != values->places_.end() || values->places_.size() < kMostPlaces) {
      values->places_[key] = {std::move(value), Clock::now()};
    } else {
      return;
    }
    raise = values->news_was_empty_locked();
    values->places_changed_ = true;
  }
  if (raise) values->wake_.raise();
  values->wake_thread_.notify_all();  // its lifetime ends later now
}
