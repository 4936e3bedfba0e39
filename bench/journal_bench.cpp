// What the journal adds to logging one contact: the record appended to the
// ".buf" file and synced to the disk, in a log of 30000 contacts (and of 3,
// to show the size of the log does not count). Goal: a median under 5 ms.
// Each run reports the median and the worst single append, and the first
// (which creates the journal) on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/edition.h"
#include "base/text.h"
#include "commands/log_changes.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"
#include "platform/scripted_platform.h"
#include "screen/state.h"
#include "support/temp_folder.h"

namespace {

LoggedContact contact_number(int i) {
  LoggedContact c = {};
  std::string call = "W" + std::to_string(i) + "X";
  copy_text(c.OPERATOR, "KA1ABC");
  copy_text(c.LOGGER, "N0CAL");
  copy_text(c.CALL, call.c_str());
  copy_text(c.CLASS, "2A");
  copy_text(c.SECTION, "NFL");
  c.OUTHR = static_cast<int8_t>(i % 24);
  c.OUTMN = static_cast<int8_t>(i % 60);
  c.OUTSE = static_cast<int8_t>(i % 60);
  c.OUTMM = 6;
  c.OUTDD = 27;
  c.OUTYY = 126;
  return c;
}

// The log of `contacts` contacts on disk, loaded as start-up loads it.
void load_log_of(State& s, int contacts) {
  std::vector<uint8_t> bytes(static_cast<size_t>(contacts) * kRecordSize);
  for (int i = 0; i < contacts; ++i)
    encode_contact(contact_number(i), bytes.data() + static_cast<size_t>(i) * kRecordSize);
  s.platform.files().write("fd20CW.log", bytes);
  load_current_log(s);
}

void BM_JournalLogged(benchmark::State& bench) {
  const int contacts = static_cast<int>(bench.range(0));
  TempFolder folder;  // on the disk of /tmp
  ScriptedPlatform platform(folder.path());
  State s(platform, kQrpEdition);
  load_log_of(s, contacts);
  if (s.list.counted() != contacts) bench.SkipWithError("the log did not load whole");
  std::vector<double> millis;
  int n = contacts;
  for (auto _ : bench) {
    // The contact goes into the list as logging puts it there; only the journal is timed.
    LoggedContact* c = obtain_contact(s.list);
    *c = contact_number(n++);
    s.list.oldest = store_contact(s.list, c, s.list.oldest);
    const auto started = std::chrono::steady_clock::now();
    const bool written = journal_logged(s, *c);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    if (!written) bench.SkipWithError("the journal could not be written");
    bench.SetIterationTime(took.count() / 1000);
    millis.push_back(took.count());
  }
  // The first append also creates the file and syncs the folder: it is told apart.
  if (!millis.empty()) {
    bench.counters["first_ms"] = millis.front();
    millis.erase(millis.begin());
  }
  std::sort(millis.begin(), millis.end());
  if (!millis.empty()) {
    bench.counters["median_ms"] = millis[millis.size() / 2];
    bench.counters["p99_ms"] = millis[millis.size() * 99 / 100];
    bench.counters["worst_ms"] = millis.back();
  }
  bench.counters["journal_bytes"] = static_cast<double>(folder.read("fd20CW.buf").size());
}
BENCHMARK(BM_JournalLogged)->Arg(30000)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
