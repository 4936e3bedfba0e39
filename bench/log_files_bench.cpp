// Saving and loading a log of 30000 contacts through the files of a real
// folder, the sync to disk included, and reading the calls of a sister log
// of 30000 (the FM log while SSB is in use), which a band or mode change
// adds to the load. Goal: each under 20 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "base/edition.h"
#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "domain/reports/sister_calls.h"
#include "platform/scripted_platform.h"
#include "screen/state.h"
#include "support/temp_folder.h"

namespace {

constexpr int kContacts = 30000;

// A list of kContacts contacts with calls of their own, as logging leaves it.
void fill_list(State& s) {
  for (int i = 0; i < kContacts; ++i) {
    LoggedContact* c = obtain_contact(s.list);
    std::string call = "W" + std::to_string(i) + "X";
    copy_text(c->OPERATOR, "KA1ABC");
    copy_text(c->LOGGER, "N0CAL");
    copy_text(c->CALL, call.c_str());
    copy_text(c->CLASS, "2A");
    copy_text(c->SECTION, "NFL");
    c->OUTHR = static_cast<int8_t>(i % 24);
    c->OUTMN = static_cast<int8_t>(i % 60);
    c->OUTSE = static_cast<int8_t>(i % 60);
    c->OUTMM = 6;
    c->OUTDD = 27;
    c->OUTYY = 126;
    s.list.oldest = store_contact(s.list, c, s.list.oldest);
  }
}

void BM_SaveLog30000(benchmark::State& bench) {
  TempFolder folder;
  ScriptedPlatform platform(folder.path());
  State s(platform, kQrpEdition);
  fill_list(s);
  for (auto _ : bench) {
    FileStatus status = write_log_file(s.log_in_use(), "fd20CW.log");  // temporary file, checked writes, fsync, rename
    if (!status.ok()) bench.SkipWithError(std::strerror(status.error));
  }
  bench.SetBytesProcessed(bench.iterations() * int64_t{kContacts} * kRecordSize);
}
BENCHMARK(BM_SaveLog30000)->Unit(benchmark::kMillisecond);

void BM_LoadLog30000(benchmark::State& bench) {
  TempFolder folder;
  ScriptedPlatform platform(folder.path());
  State s(platform, kQrpEdition);
  fill_list(s);
  if (!write_log_file(s.log_in_use(), "fd20CW.log").ok()) bench.SkipWithError("could not write the log");
  for (auto _ : bench) {
    if (read_log_file(s.log_in_use(), "fd20CW.log").outcome != LogLoad::kLoaded || s.list.counted() != kContacts)
      bench.SkipWithError("the log did not load whole");
  }
  bench.SetBytesProcessed(bench.iterations() * int64_t{kContacts} * kRecordSize);
}
BENCHMARK(BM_LoadLog30000)->Unit(benchmark::kMillisecond);

void BM_SisterCalls30000(benchmark::State& bench) {
  TempFolder folder;
  ScriptedPlatform platform(folder.path());
  State s(platform, kQrpEdition);
  copy_text(s.form.fields[kModeField].text, "FM");
  fill_list(s);
  if (!write_log_file(s.log_in_use(), "fd20FM.log").ok()) bench.SkipWithError("could not write the log");
  SisterCalls sister;
  for (auto _ : bench) {
    sister.load(platform, "20", "SSB");
    if (sister.size() != kContacts || !sister.find("W29999X")) bench.SkipWithError("the sister log did not load whole");
  }
  bench.SetBytesProcessed(bench.iterations() * int64_t{kContacts} * kRecordSize);
}
BENCHMARK(BM_SisterCalls30000)->Unit(benchmark::kMillisecond);

}  // namespace
