// The club log's own work, without files or network: one contact of another
// position applied into a log of 30000, a position joining a club log of
// 30000 contacts (all delivered from scratch), and the state file and the
// journal read back at a start. Goal: a small fraction of the 0.5 s in
// which a joining position must be ready, files included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "domain/club/club_log.h"

namespace {

constexpr int kContacts = 30000;
constexpr int kMeasured = 2000;  // contacts delivered one by one into the log of 30000
constexpr LogRef kLogs[] = {{3, 0}, {3, 1}, {2, 0}, {2, 1}, {4, 0}, {1, 3}};  // 20 CW, 20 SSB, 40 CW, ...

ClubRecord record_of(int i) {
  ClubRecord r{};
  auto text = [&](size_t at, const std::string& t) { std::copy(t.begin(), t.end(), r.begin() + at); };
  text(kRecordOperator, "KA1ABC");
  text(kRecordLogger, "N0CAL");
  text(kRecordCall, "W" + std::to_string(i % 12000) + "X");  // some calls twice: dupes
  text(kRecordClass, "2A");
  text(kRecordSection, "NFL");
  const uint8_t time[6] = {static_cast<uint8_t>(i % 24), static_cast<uint8_t>(i % 60), 30, 6, 28, 126};
  std::copy(time, time + 6, r.begin() + kRecordTime);
  return r;
}

// The messages of a stream of `count` contacts logged by ten positions.
std::vector<ClubDelivery> stream_of(int count, LogRef only = {-1, 0}) {
  std::vector<ClubDelivery> stream;
  for (int i = 0; i < count; ++i) {
    Change c;
    const int position = i % 10;
    c.origin = "TENT-" + std::to_string(position);
    c.id = {0x1000 + static_cast<uint64_t>(position), static_cast<uint32_t>(i / 10 + 1)};
    c.contact = c.id;
    c.log = only.band >= 0 ? only : kLogs[i % 6];
    c.record = record_of(i);
    stream.push_back({c.origin, change_id_text(c.id), encode_change(c), static_cast<uint64_t>(i + 1)});
  }
  return stream;
}

void put_percentiles(benchmark::State& bench, std::vector<double> micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  bench.counters["median_us"] = micros[micros.size() / 2];
  bench.counters["p99_us"] = micros[micros.size() * 99 / 100];
  bench.counters["worst_us"] = micros.back();
}

// One contact of another position into a 20 CW log of 30000 that also holds
// three waiting contacts of this position: the insert before them included.
void BM_DeliverOneIntoALogOf30000(benchmark::State& bench) {
  const LogRef log{3, 0};
  std::vector<ClubDelivery> stream = stream_of(kContacts + kMeasured, log);
  ClubLog club("TENT-H", 0xAB);
  size_t next = 0;
  for (; next < static_cast<size_t>(kContacts); ++next) club.deliver(stream[next]);
  for (int i = 0; i < 3; ++i) club.commit(club.prepare_log(log, record_of(90000 + i)).local);
  std::vector<double> micros;
  for (auto _ : bench) {
    if (next == stream.size()) {
      bench.SkipWithError("out of prepared messages");
      break;
    }
    const auto started = std::chrono::steady_clock::now();
    Delivered d = club.deliver(stream[next++]);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - started;
    benchmark::DoNotOptimize(d);
    micros.push_back(took.count());
  }
  put_percentiles(bench, micros);
  bench.counters["log_size"] = static_cast<double>(club.size(log));
}
BENCHMARK(BM_DeliverOneIntoALogOf30000)->Iterations(kMeasured);

// A position joins a club log of 30000 contacts in six logs: every one
// delivered into a club log that starts empty.
void BM_JoinAClubLogOf30000(benchmark::State& bench) {
  const std::vector<ClubDelivery> stream = stream_of(kContacts);
  for (auto _ : bench) {
    ClubLog club("TENT-J", 0xCD);
    for (const ClubDelivery& d : stream) benchmark::DoNotOptimize(club.deliver(d));
    if (club.size(kLogs[0]) != kContacts / 6) bench.SkipWithError("not all applied");
  }
  bench.SetItemsProcessed(bench.iterations() * kContacts);
}
BENCHMARK(BM_JoinAClubLogOf30000)->Unit(benchmark::kMillisecond);

ClubLog club_of_30000() {
  ClubLog club("TENT-S", 0xEF);
  for (const ClubDelivery& d : stream_of(kContacts)) club.deliver(d);
  return club;
}

void BM_EncodeStateOf30000(benchmark::State& bench) {
  const ClubLog club = club_of_30000();
  for (auto _ : bench) benchmark::DoNotOptimize(club.encode_state());
  bench.counters["bytes"] = static_cast<double>(club.encode_state().size());
}
BENCHMARK(BM_EncodeStateOf30000)->Unit(benchmark::kMillisecond);

// A start: the state file of 30000 contacts read back.
void BM_RestoreStateOf30000(benchmark::State& bench) {
  const std::vector<uint8_t> state = club_of_30000().encode_state();
  for (auto _ : bench) {
    ClubLog club("TENT-S", 0x12);
    if (!club.restore(state).ok()) bench.SkipWithError("refused");
  }
}
BENCHMARK(BM_RestoreStateOf30000)->Unit(benchmark::kMillisecond);

// A start after a weekend without a state file written: a journal of 30000
// deliveries read back and replayed.
void BM_ReplayAJournalOf30000(benchmark::State& bench) {
  ClubLog source("TENT-R", 0x34);
  std::vector<uint8_t> journal = club_journal_header({});
  for (const ClubDelivery& d : stream_of(kContacts)) {
    const Delivered done = source.deliver(d);
    journal.insert(journal.end(), done.journal.begin(), done.journal.end());
  }
  for (auto _ : bench) {
    ClubLog club("TENT-R", 0x56);
    const ClubReplay replay = replay_club_journal(club, read_club_journal(journal, {}));
    if (!replay.fits || replay.applied != static_cast<size_t>(kContacts)) bench.SkipWithError("did not replay");
  }
  bench.counters["journal_bytes"] = static_cast<double>(journal.size());
}
BENCHMARK(BM_ReplayAJournalOf30000)->Unit(benchmark::kMillisecond);

// The ".log" file of a log of 30000, as a save writes it.
void BM_LogFileOf30000(benchmark::State& bench) {
  const LogRef log{3, 0};
  ClubLog club("TENT-L", 0x78);
  for (const ClubDelivery& d : stream_of(kContacts, log)) club.deliver(d);
  for (auto _ : bench) benchmark::DoNotOptimize(club.log_file(log));
}
BENCHMARK(BM_LogFileOf30000)->Unit(benchmark::kMillisecond);

}  // namespace
