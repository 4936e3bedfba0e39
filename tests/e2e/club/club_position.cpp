#include "e2e/club/club_position.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "support/log_calls.h"

namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int number_before(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    size_t end = at;
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    if (start < end) return std::stoi(text.substr(start, end - start));
  }
  return -1;
}

void write_secret_file(const std::string& path, const std::string& token) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write the secret file " + path);
  const std::string line = token + "\n";
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  fchmod(fd, 0600);
  close(fd);
  if (!written) throw std::runtime_error("cannot write the secret file " + path);
}

ClubPosition::ClubPosition(Club& club, PositionSetup setup) : club_(club), setup_(std::move(setup)) {}

bool ClubPosition::fail(const std::string& what) {
  ADD_FAILURE() << "position " << setup_.name << ": " << what << "\n" << screen();
  return false;
}

void ClubPosition::launch() {
  PtyTerminal::Options options;
  options.binary = setup_.binary;
  options.folder = folder().path();
  options.env = setup_.env;
  const std::vector<std::pair<std::string, std::string>> given = {
      {"hub", setup_.hubs}, {"hub-secret", setup_.secret_file}, {"position", setup_.name}};
  const char* const names[] = {"VORAK_HUB", "VORAK_HUB_SECRET_FILE", "VORAK_POSITION"};
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i].second.empty()) continue;
    if (setup_.by_environment) {
      options.env.push_back(std::string(names[i]) + "=" + given[i].second);
    } else {
      options.args.push_back("--" + given[i].first);
      options.args.push_back(given[i].second);
    }
  }
  terminal_.reset();
  terminal_ = std::make_unique<PtyTerminal>(options);
}

bool ClubPosition::start() {
  if (terminal_ && !terminal_->exited()) return fail("started while it runs");
  launch();
  PtyTerminal& t = *terminal_;
  if (!t.wait_for_text("ENTER to continue...")) return fail("no banner");
  t.send("\r");
  if (!t.wait_until([&] { return t.row_text(22, 3, 8) == "Search" && t.row_text(5, 71, 71) != " "; }))
    return fail("no main screen");
  return true;
}

std::string ClubPosition::screen() const {
  return terminal_ ? terminal_->screen_text() : std::string("(not started)\n");
}

std::string ClubPosition::said() const {
  std::string text, folded;
  for (int row = 1; terminal_ && row <= terminal_->rows(); ++row) text += terminal_->row_text(row);
  for (char ch : text)
    if (ch != ' ' || (!folded.empty() && folded.back() != ' ')) folded += ch;
  return folded;
}

std::string ClubPosition::link_row() const { return terminal_ ? terminal_->row_text(2, 3, 40) : std::string(); }

int ClubPosition::counter() const {
  const std::string text = trimmed(terminal_->row_text(5, 71, 75));
  return !text.empty() && std::all_of(text.begin(), text.end(), ::isdigit) ? std::stoi(text) : -1;
}

bool ClubPosition::panel_shows(const Contact& contact) const {
  const PtyTerminal& t = *terminal_;
  auto field = [&](int row, int column, const std::string& text) {
    return t.row_text(row, column, column + static_cast<int>(text.size())) == text + " ";
  };
  for (int row = 10; row <= 17; ++row)
    if (field(row, 23, contact.call) && field(row, 35, contact.cls) && field(row, 41, contact.section)) return true;
  return false;
}

bool ClubPosition::panel_shows_call(const std::string& call) const {
  for (int row = 10; row <= 17; ++row)
    if (terminal_->row_text(row, 23, 23 + static_cast<int>(call.size())) == call + " ") return true;
  return false;
}

std::string ClubPosition::status_word() const { return terminal_->row_text(22, 3, 8); }

bool ClubPosition::type_and_wait(const std::string& keys, const std::function<bool()>& condition,
                                 const std::string& what) {
  terminal_->send(keys);
  return wait(condition) || fail(what);
}

bool ClubPosition::log(const Contact& c) {
  if (!type_and_wait(
          c.call + "\r", [&] { return std::isdigit(static_cast<unsigned char>(status_word()[0])) != 0; },
          "no serial number for " + c.call))
    return false;
  return type_and_wait(
      c.cls + "\r" + c.section + "\r", [&] { return status_word() == "Search" && panel_shows(c); },
      c.call + " not logged");
}

int ClubPosition::is_dupe(const std::string& call) {
  terminal_->send(call + "\r");
  bool dupe = false;
  if (!wait([&] {
        dupe = status_word() == "Dupe! ";
        return dupe || std::isdigit(static_cast<unsigned char>(status_word()[0])) != 0;
      })) {
    fail("no answer for " + call);
    return -1;
  }
  // Any key leaves the dupe display; Esc in the empty Class field abandons
  // the new contact, and the pause after it keeps it from reading as Alt.
  terminal_->send(dupe ? "\r" : "\033");
  club_.pump(80);
  if (!wait([&] { return status_word() == "Search"; })) {
    fail("not back at Search after " + call);
    return -1;
  }
  return dupe ? 1 : 0;
}

bool ClubPosition::edit(const std::string& call, const Contact& changed) {
  return type_and_wait(
             call + "\r", [&] { return status_word() == "Dupe! "; }, call + " not found to edit") &&
         type_and_wait(
             "e", [&] { return status_word() == "Edit  "; }, "no edit of " + call) &&
         type_and_wait(
             "\r\x19" + changed.cls + "\r\x19" + changed.section + "\r",
             [&] { return status_word() == "Search" && panel_shows(changed); }, "edit of " + call + " not finished");
}

bool ClubPosition::remove(const std::string& call) {
  return type_and_wait(
             call + "\r", [&] { return status_word() == "Dupe! "; }, call + " not found to delete") &&
         type_and_wait(
             "d", [&] { return status_word() == "Search" && !panel_shows_call(call); }, call + " not deleted");
}

bool ClubPosition::change_band(const std::string& band) {
  terminal_->send("\033b");
  club_.pump(60);
  return type_and_wait(
      "\x19" + band + "\r",
      [&] { return terminal_->row_text(5, 9, 8 + static_cast<int>(band.size())) == band && status_word() == "Search"; },
      "no band " + band);
}

bool ClubPosition::set_station_field(char alt_key, const std::string& text) {
  const struct {
    char key;
    int first, last;
  } fields[] = {{'1', 12, 22}, {'c', 42, 46}, {'s', 70, 74}};
  for (const auto& f : fields) {
    if (f.key != alt_key) continue;
    terminal_->send(std::string("\033") + alt_key);
    club_.pump(80);
    return type_and_wait(
        text + "\r",
        [&] { return trimmed(terminal_->row_text(3, f.first, f.last)) == text && status_word() == "Search"; },
        "no station field " + text);
  }
  return fail(std::string("no station field of Alt-") + alt_key);
}

std::string ClubPosition::station() const {
  return trimmed(terminal_->row_text(3, 12, 22)) + " " + trimmed(terminal_->row_text(3, 42, 46)) + " " +
         trimmed(terminal_->row_text(3, 70, 74));
}

bool ClubPosition::wait(const std::function<bool()>& condition, int timeout_ms) {
  return club_.wait(condition, timeout_ms);
}

bool ClubPosition::wait_link(const std::string& words, int timeout_ms) {
  return wait([&] { return link_row().find(words) != std::string::npos; }, timeout_ms) ||
         fail("the link row never said \"" + words + "\"");
}

bool ClubPosition::quit() {
  if (!running()) return fail("quit while it does not run");
  terminal_->send("\033q");
  if (!terminal_->wait_for_exit(kClubPatienceMs)) return fail("did not end after Alt-Q");
  if (terminal_->exit_status() != 0) return fail("ended with status " + std::to_string(terminal_->exit_status()));
  return true;
}

void ClubPosition::kill() {
  if (!running()) return;
  terminal_->signal(SIGKILL);
  terminal_->wait_for_exit(kClubPatienceMs);
}

std::vector<std::string> ClubPosition::file_names() const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder().path().c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::vector<uint8_t>> ClubPosition::log_files() const {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const std::string& name : file_names())
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) files[name] = folder().read(name);
  return files;
}

PlainRun ClubPosition::cabrillo() const {
  // Who the club is: the least that a Cabrillo log takes; the positions
  // keep the call they start with.
  return run_without_terminal(
      setup_.binary,
      {"--cabrillo", "--set", "CATEGORY-OPERATOR=MULTI-OP", "--set", "EMAIL=fd@example.org", "--allow-default-call"},
      folder().path());
}

ClubPosition& Club::add(PositionSetup setup) {
  positions_.push_back(std::make_unique<ClubPosition>(*this, std::move(setup)));
  return *positions_.back();
}

void Club::pump(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    for (auto& position : positions_)
      if (position->running()) position->terminal().pump(2);
  } while (std::chrono::steady_clock::now() < until);
}

bool Club::wait(const std::function<bool()>& condition, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    bool any = false;
    for (auto& position : positions_) {
      if (!position->running()) continue;
      any = true;
      position->terminal().pump(2);
    }
    if (!any) usleep(2000);
  }
}

std::string Club::screens() const {
  std::string out;
  for (const auto& position : positions_) {
    out += "--- " + position->name() + (position->running() ? "" : " (ended)") + "\n";
    out += position->screen();
  }
  return out;
}

int changes_waiting(const ClubPosition& position) { return std::max(0, number_before(position.link_row(), "waiting")); }

std::set<std::string> calls_in_log(const std::vector<uint8_t>& log, size_t& records) {
  records = log.size() / 47;
  std::set<std::string> calls;
  std::string all = log_file_calls(log);
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find(' ', at);
    if (end == std::string::npos) end = all.size();
    calls.insert(all.substr(at, end - at));
    at = end + 1;
  }
  return calls;
}

void converge_at(Club& club, const std::vector<ClubPosition*>& positions, int count) {
  for (ClubPosition* p : positions)
    ASSERT_TRUE(p->wait([&] { return p->counter() == count && changes_waiting(*p) == 0; }))
        << p->name() << " did not reach " << count << " contacts with none waiting\n"
        << club.screens();
}

std::string log_files_difference(const std::map<std::string, std::vector<uint8_t>>& a,
                                 const std::map<std::string, std::vector<uint8_t>>& b) {
  std::string out;
  auto calls = [](const std::map<std::string, std::vector<uint8_t>>& files, const std::string& name) {
    auto found = files.find(name);
    return found == files.end() ? std::string("(no file)")
                                : std::to_string(found->second.size()) + " bytes: " + log_file_calls(found->second);
  };
  std::vector<std::string> names;
  for (const auto& entry : a) names.push_back(entry.first);
  for (const auto& entry : b)
    if (!a.count(entry.first)) names.push_back(entry.first);
  for (const std::string& name : names) {
    auto in_a = a.find(name);
    auto in_b = b.find(name);
    if (in_a != a.end() && in_b != b.end() && in_a->second == in_b->second) continue;
    out += name + ": " + calls(a, name) + " | " + calls(b, name) + "\n";
  }
  return out;
}
