#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

void append_utf8_char(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// The environment of a program under test: nothing of ours but the
// sanitizers' settings, so no locale or terminal setting leaks in. An entry of
// `more` replaces the one of its name; a bare NAME takes it away.
std::vector<std::string> test_environment(const std::string& home, const std::string& term, const std::string& lang,
                                          const std::vector<std::string>& more) {
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home};
  if (!term.empty()) env.push_back("TERM=" + term);
  if (!lang.empty()) env.push_back("LANG=" + lang);
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  for (const std::string& entry : more) {
    const std::string name = entry.substr(0, entry.find('='));
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
              env.end());
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(&s[0]);
  result.push_back(nullptr);
  return result;
}

}  // namespace

// The length of the escape sequence at in[i] (an ESC), 0 while it is not
// whole yet: a CSI up to its final byte, any other up to the byte after
// its intermediates.
static size_t escape_length(const std::string& in, size_t i) {
  size_t j = i + 1;
  if (j < in.size() && in[j] == '[') {
    for (++j; j < in.size(); ++j)
      if (in[j] >= 0x40 && in[j] <= 0x7E) return j - i + 1;
    return 0;
  }
  while (j < in.size() && in[j] >= 0x20 && in[j] <= 0x2F) ++j;
  return j < in.size() ? j - i + 1 : 0;
}

std::string RepeatExpander::feed(const char* bytes, size_t length) {
  const std::string in = held_ + std::string(bytes, length);
  held_.clear();
  std::string out;
  for (size_t i = 0; i < in.size();) {
    if (in[i] != '\033') {
      const char c = in[i++];
      out += c;
      last_ = c >= 0x20 && c < 0x7F ? c : 0;
      continue;
    }
    const size_t sequence = escape_length(in, i);
    if (sequence == 0) {  // the rest comes with the next piece
      held_ = in.substr(i);
      break;
    }
    const std::string body = in.substr(i + 1, sequence - 1);  // "[77b" for a repeat
    const bool repeat = body.size() >= 2 && body.front() == '[' && body.back() == 'b' &&
                        body.find_first_not_of("0123456789", 1) == body.size() - 1;
    if (repeat && last_ != 0) {
      const int count = body.size() == 2 ? 1 : std::atoi(body.c_str() + 1);
      out.append(static_cast<size_t>(count), last_);
    } else {
      out += in.substr(i, sequence);
      last_ = 0;
    }
    i += sequence;
  }
  return out;
}

char look_letter(const TermCell& cell) {
  if (cell.underline) return cell.bold || cell.reverse || cell.blink ? '?' : 'u';
  if (cell.reverse) return cell.bold || cell.blink ? '?' : 'R';
  if (cell.blink) return cell.bold ? 'K' : 'k';
  return cell.bold ? 'B' : '.';
}

// libvterm's callbacks, forwarded to the terminal they belong to.
struct PtyCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    PtyTerminal& t = *static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) t.alternate_screen_ = value->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) t.cursor_visible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) t.cursor_shape_ = value->number;
    return 1;
  }
  static int movecursor(VTermPos pos, VTermPos, int, void* user) {
    PtyTerminal& t = *static_cast<PtyTerminal*>(user);
    t.cursor_row_ = pos.row + 1;
    t.cursor_column_ = pos.col + 1;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  // What the emulator answers (to a query of the program) goes back to it.
  static void output(const char* bytes, size_t length, void* user) {
    PtyTerminal& t = *static_cast<PtyTerminal*>(user);
    if (t.master_ >= 0) {
      ssize_t ignored = ::write(t.master_, bytes, length);
      (void)ignored;
    }
  }
};

static const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, PtyCallbacks::movecursor, PtyCallbacks::settermprop, PtyCallbacks::bell, nullptr,
    nullptr, nullptr,
};

PtyTerminal::PtyTerminal(const Options& options) : columns_(options.columns), rows_(options.rows) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, PtyCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> args = {options.binary};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env = test_environment(options.folder, options.term, options.lang, options.env);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {  // the child: only async-signal-safe calls from here
    if (chdir(options.folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pid_ < 0) {
    master_ = -1;
    return;
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void PtyTerminal::send(const std::string& bytes) {
  size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    ssize_t written = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      read_output(5);  // the program may be blocked writing to us
    }
  }
}

bool PtyTerminal::read_output(int wait_ms) {
  if (master_ < 0) {
    if (wait_ms > 0) usleep(static_cast<useconds_t>(wait_ms) * 1000);
    return false;
  }
  struct pollfd descriptor = {master_, POLLIN, 0};
  if (poll(&descriptor, 1, wait_ms) <= 0) return false;
  bool got = false;
  char buffer[4096];
  for (;;) {
    ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count > 0) {
      got = true;
      bytes_received_ += static_cast<size_t>(count);
      for (ssize_t i = 0; i < count; ++i) high_bytes_received_ += (static_cast<unsigned char>(buffer[i]) & 0x80) != 0;
      const std::string expanded = repeats_.feed(buffer, static_cast<size_t>(count));
      vterm_input_write(vterm_, expanded.data(), expanded.size());
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) break;
    // EIO: every descriptor of the program's side is closed.
    if (!got) usleep(static_cast<useconds_t>(wait_ms) * 1000);
    break;
  }
  return got;
}

void PtyTerminal::check_exit() {
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  exited_ = true;
  exit_status_ = status_of(status);
  term_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void PtyTerminal::pump(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < deadline) {
    // Never below 0: the deadline may pass between the two readings of the
    // clock, and poll waits for ever on a negative time, on a stopped program too.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    read_output(static_cast<int>(std::clamp<long long>(left, 0, 20)));
    check_exit();
  }
}

bool PtyTerminal::wait_until(const std::function<bool()>& condition, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    bool got = read_output(20);
    check_exit();
    if (exited_ && !got) {  // nothing more will come
      read_output(0);
      return condition();
    }
  }
}

bool PtyTerminal::wait_for_text(const std::string& text, int timeout_ms) {
  return wait_until(
      [&] {
        for (int row = 1; row <= rows_; ++row)
          if (row_text(row).find(text) != std::string::npos) return true;
        return false;
      },
      timeout_ms);
}

bool PtyTerminal::wait_for_words(const std::string& words, int timeout_ms) {
  return wait_until([&] { return screen_words().find(words) != std::string::npos; }, timeout_ms);
}

void PtyTerminal::settle(int quiet_ms, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  auto quiet_since = Clock::now();
  while (Clock::now() < deadline) {
    if (read_output(10)) quiet_since = Clock::now();
    check_exit();
    if (Clock::now() - quiet_since >= std::chrono::milliseconds(quiet_ms)) return;
  }
}

TermCell PtyTerminal::cell(int column, int row) const {
  TermCell result;
  VTermScreenCell c;
  VTermPos pos = {row - 1, column - 1};
  if (column < 1 || column > columns_ || row < 1 || row > rows_ || !vterm_screen_get_cell(screen_, pos, &c))
    return result;
  result.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  result.bold = c.attrs.bold;
  result.reverse = c.attrs.reverse;
  result.blink = c.attrs.blink;
  result.underline = c.attrs.underline != 0;
  return result;
}

std::string PtyTerminal::row_text(int row, int first, int last) const {
  if (last < 0) last = columns_;
  std::string text;
  for (int column = first; column <= last; ++column) append_utf8_char(cell(column, row).ch, text);
  return text;
}

std::string PtyTerminal::row_looks(int row, int first, int last) const {
  if (last < 0) last = columns_;
  std::string looks;
  for (int column = first; column <= last; ++column) looks += look_letter(cell(column, row));
  return looks;
}

std::string PtyTerminal::screen_text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += row_text(row) + "\n";
  return text;
}

std::string PtyTerminal::screen_words() const {
  std::string words;
  for (int row = 1; row <= rows_; ++row) {
    for (char c : row_text(row) + " ") {
      if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
      words += c;
    }
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

void PtyTerminal::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void PtyTerminal::signal(int sig) {
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

void PtyTerminal::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

bool PtyTerminal::wait_for_exit(int timeout_ms) {
  if (!wait_until([&] { return exited_; }, timeout_ms)) return false;
  while (read_output(50)) {
  }
  return true;
}

PlainRun run_without_terminal(const std::string& binary, const std::vector<std::string>& args,
                              const std::string& folder) {
  PlainRun run;
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A new session: no controlling terminal at all.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string> env = test_environment(folder, "xterm-256color", "C.UTF-8", {});
  std::vector<char*> argv = pointers(all);
  std::vector<char*> envp = pointers(env);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned == 0) {
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_pipes = 2;
    while (open_pipes > 0 && poll(fds, 2, 10000) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
        if (count > 0) {
          sinks[i]->append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_status = status_of(status);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  return run;
}

std::string GoldenScreen::looks(int row) const {
  std::string result;
  if (row < 1 || row > static_cast<int>(attrs.size())) return result;
  for (char letter : attrs[static_cast<size_t>(row - 1)]) {
    switch (letter) {
      case 'B':
      case 'Y':
        result += 'B';
        break;
      case 'R':
      case 'k':
      case 'K':
      case 'u':
        result += letter;
        break;
      case '.':
      case '4':
      case '6':
      case '_':
        result += '.';
        break;
      default:
        result += '?';
    }
  }
  return result;
}

GoldenScreen read_golden(const std::string& path) {
  GoldenScreen golden;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string>* part = nullptr;
  while (std::getline(in, line)) {
    if (line == "chars") {
      part = &golden.text;
    } else if (line == "attrs") {
      part = &golden.attrs;
    } else if (part != nullptr) {
      part->push_back(line);
    }
  }
  return golden;
}
