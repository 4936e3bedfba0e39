// What vorak-board costs and how fast its page is, against a real
// nats-server started here on 127.0.0.1 and the real board, its page in a
// real headless chromium (tests/board/page_driver.py):
//   - a contact sent to the club log, on the page: the page's own stamp of
//     its arrival against the moment it was published (p50, p99);
//   - the board idle with a page open: CPU of the board's process;
//   - 200 event-stream clients while the club logs 10 contacts a second:
//     CPU of the board's process;
//   - the page's first full drawing of a club log of 30 000 contacts, from
//     the moment the page is asked for.
// Run: build/bench/bench/board_cost [SECONDS]   (each CPU measure lasts SECONDS, 20 unless named)
#include <nats/nats.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "club_stream_fill.h"
#include "platform/hub/nats_stream.h"
#include "process_cpu.h"
#include "support/browser_page.h"
#include "support/child_process.h"
#include "support/nats_hub.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t epoch_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

using Page = BrowserPage;

// One contact of the club log, published as a position's link publishes it.
class Publisher {
 public:
  explicit Publisher(const std::string& url) {
    natsConnection_ConnectTo(&connection_, url.c_str());
    natsConnection_JetStream(&js_, connection_, nullptr);
    ensure_stream(js_, HubConfig{}, 1);
  }
  ~Publisher() {
    jsCtx_Destroy(js_);
    natsConnection_Destroy(connection_);
  }
  bool log(const std::string& call, uint32_t counter) {
    Change c;
    c.origin = "BENCH";
    c.id = {0xbe7c4, counter};
    c.contact = c.id;
    c.log = {3, 0};
    c.record = record_of(call);
    const std::vector<uint8_t> data = encode_change(c);
    const std::string id = change_id_text(c.id);
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.MsgId = id.c_str();
    jsPubAck* ack = nullptr;
    const bool ok = js_Publish(&ack, js_, "vorak.log.BENCH", data.data(), static_cast<int>(data.size()), &options,
                               nullptr) == NATS_OK;
    jsPubAck_Destroy(ack);
    return ok;
  }

 private:
  natsConnection* connection_ = nullptr;
  jsCtx* js_ = nullptr;
};

struct Board {
  std::unique_ptr<ChildProcess> process;
  std::string url;
  explicit Board(const std::string& hub) {
    process = std::make_unique<ChildProcess>(
        ChildProcess::Options{{BOARD_BIN, "--hub", hub, "--listen", "127.0.0.1:0"}, true, ""});
    const std::string said = process->read_line(20000);
    const size_t at = said.find("http://");
    if (at != std::string::npos) url = said.substr(at);
  }
  int port() const { return std::atoi(url.substr(url.rfind(':') + 1).c_str()); }
};

// An event stream held open, read by nobody until the end.
int open_stream(int port) {
  const int fd = connect_loopback(port);
  if (fd < 0) return -1;
  const std::string request = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  if (write(fd, request.data(), request.size()) < 0) return -1;
  return fd;
}

// Reads away what the streams got, as browsers would.
void drain(const std::vector<int>& streams) {
  char buffer[65536];
  for (int fd : streams)
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

double percent_of_core(long long ticks, double seconds) {
  return 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  NatsHub hub;
  Publisher publisher(hub.url());
  uint32_t counter = 0;
  {
    Board board(hub.url());
    Page page;
    if (board.url.empty() || !page.ready() || page.ask("open " + board.url) != "ok") {
      std::fprintf(stderr, "no board or no browser\n");
      return 1;
    }
    // Latency: one contact at a time, a tenth of a second apart.
    std::vector<int64_t> latencies;
    for (int i = 0; i < 200; ++i) {
      const std::string call = "K" + std::to_string(i) + "LAT";
      const int64_t sent = epoch_ms();
      publisher.log(call, ++counter);
      const std::string seen = page.ask("wait window.boardSeen['" + call + "']");
      if (seen.rfind("ok ", 0) != 0) {
        std::fprintf(stderr, "%s never on the page\n", call.c_str());
        return 1;
      }
      latencies.push_back(std::atoll(seen.c_str() + 3) - sent);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("contact on the page: p50 %lld ms, p99 %lld ms, max %lld ms (%zu contacts; goal p99 < 250 ms)\n",
                static_cast<long long>(latencies[latencies.size() / 2]),
                static_cast<long long>(latencies[latencies.size() * 99 / 100]),
                static_cast<long long>(latencies.back()), latencies.size());

    // Idle with the page open.
    const long long idle_before = cpu_ticks(board.process->pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long idle = cpu_ticks(board.process->pid()) - idle_before;
    std::printf("idle with a page open: %.3f %% of a core over %d s (goal < 0.1 %%)\n", percent_of_core(idle, seconds),
                seconds);

    // 200 event streams while the club logs 10 contacts a second.
    std::vector<int> streams;
    for (int i = 0; i < 200; ++i) streams.push_back(open_stream(board.port()));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    drain(streams);
    const long long busy_before = cpu_ticks(board.process->pid());
    const auto start = Clock::now();
    for (int i = 0; i < seconds * 10; ++i) {
      publisher.log("K" + std::to_string(i) + "LOAD", ++counter);
      drain(streams);
      std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * (i + 1)));
    }
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    const long long busy = cpu_ticks(board.process->pid()) - busy_before;
    std::printf("200 event streams, 10 contacts a second: %.2f %% of a core over %.0f s (goal < 5 %%)\n",
                percent_of_core(busy, spent), spent);
    for (int fd : streams) close(fd);
  }

  // The first full drawing of a club log of 30 000 contacts.
  NatsHub big;
  { Publisher maker(big.url()); }
  if (!fill_stream(big.url(), 30000, [](size_t i) {
        return LogRef{static_cast<int>(i % 7), static_cast<int>(i % 4)};
      })) {
    std::fprintf(stderr, "cannot fill the stream\n");
    return 1;
  }
  Board board(big.url());
  Page page;
  if (board.url.empty() || !page.ready()) return 1;
  // The board has the whole log before the page is asked for.
  for (int tries = 0; tries < 600; ++tries) {
    const std::string state = page.ask("open " + board.url + "state");
    const std::string body = page.ask("js document.body.innerText.includes('\"contacts\":30000,')");
    if (state == "ok" && body == "true") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::vector<double> drawings;
  for (int i = 0; i < 5; ++i) {
    page.ask("open " + board.url);
    const std::string drawn =
        page.ask("wait window.boardFirstDrawMs && last.contacts === 30000 && window.boardFirstDrawMs");
    if (drawn.rfind("ok ", 0) != 0) {
      std::fprintf(stderr, "the page did not draw: %s\n", drawn.c_str());
      return 1;
    }
    drawings.push_back(std::atof(drawn.c_str() + 3));
  }
  std::sort(drawings.begin(), drawings.end());
  std::printf("first full drawing of 30 000 contacts: median %.0f ms, worst %.0f ms of %zu loads (goal < 500 ms)\n",
              drawings[drawings.size() / 2], drawings.back(), drawings.size());
  return 0;
}
