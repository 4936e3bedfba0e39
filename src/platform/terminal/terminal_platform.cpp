#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/calendar.h"
#include "base/zone_rule.h"
#include "platform/keys.h"
#include "platform/terminal/terminal_curses.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_printer.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_signals.h"

namespace {

constexpr long long kNanosPerSecond = 1000000000LL;
// The key wait ends this long after a whole second, so the clock read then
// is sure to show the new second.
constexpr long long kAfterSecondNs = 1000000LL;
// Wake-ups with input ready but nothing to read before the input counts as
// gone: a terminal that hung up reads as ready, forever, with nothing in it.
constexpr int kEmptyWakesOfHangup = 3;

long long clock_ns(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The locale from the environment. True when it is UTF-8, so the terminal
// is to get UTF-8; a locale of another code set (C, Latin-1) says that the
// terminal shows that code set, so it gets no UTF-8, whatever other locales
// the machine has.
bool choose_locale() {
  std::setlocale(LC_ALL, "");
  return locale_is_utf8();
}

// Whether the locale's code set has characters from 0x80 up (Latin-1 and
// the like): not UTF-8 and not plain ASCII, the code set of the C locale.
bool locale_has_high_characters() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || locale_is_utf8()) return false;
  return std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && std::strcmp(codeset, "ASCII") != 0 &&
         std::strcmp(codeset, "US-ASCII") != 0;
}

// What puts the terminal back after a crash: attributes off, cursor shown in
// its own shape, keypad and alternate screen left. Read from terminfo while
// all is well.
std::string reset_bytes() {
  std::string bytes;
  for (const char* capability : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"})
    if (const char* value = terminal_string(capability)) bytes += value;
  return bytes;
}

// Seconds that VORAK_CLOCK_SKEW (whole seconds, a sign allowed) sets this
// program's wall clock off the system's: how the tests run a position whose
// clock is wrong, as a laptop's in a field often is. 0 when unset or not a
// number.
int64_t clock_skew_from_environment() {
  const char* text = std::getenv("VORAK_CLOCK_SKEW");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(text, &end, 10);
  return errno == 0 && *end == '\0' ? static_cast<int64_t>(seconds) : 0;
}

}  // namespace

struct TerminalPlatform::Impl {
  explicit Impl(std::string program_name) : program(std::move(program_name)) {}

  std::string program;
  int64_t clock_skew_s = clock_skew_from_environment();  // added to the system's UTC seconds
  SCREEN* screen = nullptr;
  std::unique_ptr<TerminalScreen> display;
  TerminalKeyboard keyboard;
  StopReason stop = StopReason::kNone;
  int empty_wakes = 0;

  bool running() const { return screen != nullptr; }
  // While the terminal is too small to show the screen, no key is typed into
  // it unseen: a quit key ends the input (the program then saves and ends
  // as on a quit), any other key gets the bell.
  void take_keys_while_hidden(const Console& console) {
    if (!display || display->fits(console)) return;
    std::string key;
    bool refused = false;
    while (keyboard.has_key()) {
      key.assign(1, static_cast<char>(keyboard.take_key()));
      if (key[0] == '\0' && keyboard.has_key()) key += static_cast<char>(keyboard.take_key());
      if (is_quit_key(key)) {
        end_input(StopReason::kQuitKey);
        return;
      }
      refused = true;
    }
    if (refused) beep();
  }
  void end_input(StopReason reason) {
    if (stop == StopReason::kNone) stop = reason;
  }
  // Notes a stop that a signal asked for; true once the input has ended.
  bool input_ended() {
    if (!running()) end_input(StopReason::kHangup);
    StopReason requested = terminal_signals::stop_requested();
    if (requested != StopReason::kNone) end_input(requested);
    return stop != StopReason::kNone;
  }
};

TerminalPlatform::TerminalPlatform(std::string folder, std::string program, FileNameRule own_file)
    : impl_(new Impl(std::move(program))), files_(std::move(folder)), own_file_(std::move(own_file)) {}

TerminalPlatform::~TerminalPlatform() {
  finish();
  delete impl_;
}

Why TerminalPlatform::start() {
  Impl& m = *impl_;
  if (m.running()) return {};
  const bool unicode = choose_locale();
  if (!terminal_signals::install(STDIN_FILENO)) return Why::because("cannot read the settings of the terminal");
  // newterm() rather than initscr(), which would end the program itself
  // when the terminal type is unknown.
  m.screen = newterm(nullptr, stdout, stdin);
  if (m.screen == nullptr) {
    terminal_signals::uninstall();
    const char* term = std::getenv("TERM");
    return Why::because(term == nullptr || *term == '\0'
                            ? std::string("TERM is not set: the type of the terminal is unknown")
                            : std::string("cannot use the terminal type '") + term + "'");
  }
  set_term(m.screen);
  m.keyboard.setup();
  m.keyboard.set_high_bytes_are_characters(locale_has_high_characters());
  m.display = std::make_unique<TerminalScreen>(unicode, m.program);
  terminal_signals::set_reset_bytes(STDOUT_FILENO, reset_bytes());
  m.stop = StopReason::kNone;
  m.empty_wakes = 0;
  return {};
}

void TerminalPlatform::finish() {
  Impl& m = *impl_;
  if (!m.running()) return;
  // The last screen stays for terminals without an alternate screen.
  if (m.stop != StopReason::kHangup) m.display->show(console());
  m.display->reset_cursor_shape();
  curs_set(1);
  endwin();
  delscreen(m.screen);
  m.screen = nullptr;
  m.display.reset();
  terminal_signals::uninstall();
}

void TerminalPlatform::present() {
  Impl& m = *impl_;
  if (!m.running() || m.stop == StopReason::kHangup) return;
  m.display->show(console());
}

// Reads what the keyboard has, and follows a change of the window's size.
// False when the keyboard gave nothing.
bool TerminalPlatform::take_input() {
  Impl& m = *impl_;
  TerminalKeyboard::Drained drained = m.keyboard.drain();
  // After SIGWINCH always all anew: the window may have shrunk and grown
  // back, and the terminal cut what it showed. The KEY_RESIZE that ncurses
  // queues itself, only when the size is new.
  if (terminal_signals::take_resize() || (drained.resized && m.display->size_changed())) {
    m.display->resize();
    present();
  }
  m.take_keys_while_hidden(console());
  return drained.got_codes;
}

bool TerminalPlatform::key_waiting() {
  Impl& m = *impl_;
  if (m.keyboard.has_key() || m.input_ended()) return true;
  take_input();
  if (m.keyboard.has_key()) return true;
  present();
  const long long now = clock_ns(CLOCK_REALTIME);
  const long long deadline = (now / kNanosPerSecond + 1) * kNanosPerSecond + kAfterSecondNs;
  for (;;) {
    const long long left = deadline - clock_ns(CLOCK_REALTIME);
    if (left <= 0) return false;
    switch (terminal_signals::wait(STDIN_FILENO, left, wake().fd())) {
      case terminal_signals::Wake::kTimeout:
        return false;
      case terminal_signals::Wake::kWoken:
        wake().take();  // no key: the caller's pass takes what the other threads brought
        return false;
      case terminal_signals::Wake::kHangup:
        m.end_input(StopReason::kHangup);
        return true;
      case terminal_signals::Wake::kSignal:
        if (m.input_ended()) return true;
        take_input();  // a resize, most likely
        break;
      case terminal_signals::Wake::kReady:
        if (take_input()) {
          m.empty_wakes = 0;
        } else if (++m.empty_wakes >= kEmptyWakesOfHangup) {
          m.end_input(StopReason::kHangup);
          return true;
        }
        break;
    }
    if (m.keyboard.has_key() || m.input_ended()) return true;
  }
}

int TerminalPlatform::read_key() {
  Impl& m = *impl_;
  for (;;) {
    if (m.input_ended()) return kInputEnded;
    if (m.keyboard.has_key()) return m.keyboard.take_key();
    key_waiting();
  }
}

StopReason TerminalPlatform::stop_reason() const { return impl_->stop; }

int64_t TerminalPlatform::calendar_time(const ZoneRule&) {
  // The system clock counts UTC seconds; the machine's time zone takes no part.
  return clock_ns(CLOCK_REALTIME) / kNanosPerSecond + impl_->clock_skew_s;
}

int32_t TerminalPlatform::ticks_of_day(const ZoneRule& rule) {
  return ticks_of_local_day(calendar_to_local(calendar_time(rule), rule));
}

void TerminalPlatform::pause_ms(int milliseconds) {
  Impl& m = *impl_;
  present();
  if (!m.running()) return;
  const long long deadline = clock_ns(CLOCK_MONOTONIC) + static_cast<long long>(milliseconds) * 1000000LL;
  for (;;) {
    const long long left = deadline - clock_ns(CLOCK_MONOTONIC);
    if (left <= 0 || m.input_ended()) return;
    if (terminal_signals::wait(-1, left) == terminal_signals::Wake::kSignal && terminal_signals::take_resize()) {
      m.display->resize();
      present();
    }
  }
}

std::string TerminalPlatform::rescue_folder() {
  const char* home = std::getenv("HOME");
  struct stat info;
  if (home == nullptr || *home == '\0' || stat(home, &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return home;
}

std::unique_ptr<PrinterStream> TerminalPlatform::open_printer() {
  const char* device = std::getenv("VORAK_PRINTER");
  if (device != nullptr && *device != '\0') return open_printer_file(device, files_.folder(), own_file_);
  return open_printer_spooler();
}
