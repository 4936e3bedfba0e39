#include "e2e/club/schedule/shown_contacts.h"

#include <cctype>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"

namespace {

constexpr int kFirstPanelRow = 10;
constexpr int kLastPanelRow = 17;

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A panel row holds a contact when it starts with its date and time:
// "06-27-26  17:02:00  N3Q         2A    CT".
bool holds_contact(const PtyTerminal& terminal, int row) {
  const std::string stamp = terminal.row_text(row, 3, 20);
  static const char kShape[] = "00-00-00  00:00:00";
  for (size_t i = 0; i < stamp.size() && i < sizeof kShape - 1; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(stamp[i])) != 0;
    if ((kShape[i] == '0') != digit || (!digit && stamp[i] != kShape[i])) return false;
  }
  return stamp.size() == sizeof kShape - 1;
}

std::string set_text(const std::set<ShownContacts::Version>& versions) {
  std::string out;
  for (const auto& version : versions) out += " " + version.first + "/" + version.second;
  return out;
}

}  // namespace

void ShownContacts::typed(const std::string& call, const Version& version, bool edit) {
  typed_[call].insert(version);
  if (edit) edits_[call].insert(version);
}

std::vector<std::string> ShownContacts::panel_calls(const PtyTerminal& terminal) {
  std::vector<std::string> calls;
  for (int row = kFirstPanelRow; row <= kLastPanelRow; ++row)
    if (holds_contact(terminal, row)) calls.push_back(trimmed(terminal.row_text(row, 23, 34)));
  return calls;
}

void ShownContacts::read_panel(const PtyTerminal& terminal) {
  for (int row = kFirstPanelRow; row <= kLastPanelRow; ++row) {
    if (!holds_contact(terminal, row)) continue;
    shown_[trimmed(terminal.row_text(row, 23, 34))].insert(
        {trimmed(terminal.row_text(row, 35, 40)), trimmed(terminal.row_text(row, 41, 46))});
  }
}

std::string ShownContacts::faults_of(const std::vector<uint8_t>& log) const {
  std::string faults;
  std::map<std::string, int> records;
  for (size_t at = 0; at + kRecordSize <= log.size(); at += kRecordSize) {
    LoggedContact contact;
    decode_contact(log.data() + at, contact);
    const std::string call = contact.CALL;
    const Version version{contact.CLASS, contact.SECTION};
    if (++records[call] == 2) faults += call + ": doubled\n";
    auto typed = typed_.find(call);
    if (typed == typed_.end() || !typed->second.count(version)) {
      faults += call + " " + version.first + "/" + version.second + ": never typed\n";
      continue;
    }
    auto edits = edits_.find(call);
    if (edited_.count(call) && edits != edits_.end() && !edits->second.count(version))
      faults += call + ": its edit, shown done, is undone (" + version.first + "/" + version.second +
                "; edits typed:" + set_text(edits->second) + ")\n";
  }
  for (const auto& shown : shown_)
    if (!records.count(shown.first) && !deleted_.count(shown.first))
      faults += shown.first + ": shown as" + set_text(shown.second) + ", never deleted, and lost\n";
  return faults;
}
