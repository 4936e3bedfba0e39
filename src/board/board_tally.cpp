#include "board/board_tally.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/calendar.h"
#include "base/text.h"
#include "board/json_text.h"
#include "domain/reports/submission_credit.h"
#include "domain/rules/contact_credit.h"
#include "domain/rules/divisions.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/band_mode_facts.h"

namespace {

constexpr size_t kRecentContacts = 20;
constexpr int64_t kHour = 3600;
constexpr int64_t kMostHours = 48;  // the rate chart's bars at most: a Field Day and its margins

std::string text_of(const char* member, size_t size) { return member_text(member, size); }

const char* link_word(PositionLink link) {
  switch (link) {
    case PositionLink::kReached:
      return "reached";
    case PositionLink::kWaiting:
      return "waiting";
    case PositionLink::kGone:
      break;
  }
  return "gone";
}

void write_score(JsonOut& out, const BoardFacts& facts, const ContactCount& count) {
  int64_t counts[kBandCount][kModeCount] = {};
  for (size_t i = 0; i < facts.log.contacts.size(); ++i)
    if (!count.credit[i].dupe) ++counts[facts.log.contacts[i].band][facts.log.contacts[i].mode];
  out.open_array("bands");
  for (int b = 0; b < kBandCount; ++b) out.text(kBandNames[b]);
  out.close_array().open_array("modes");
  for (int m = 0; m < kModeCount; ++m) {
    int64_t contacts = 0;
    for (int b = 0; b < kBandCount; ++b) contacts += counts[b][m];
    out.open_object().text("name", kModeNames[m]).number("points_each", kModeFacts[m].points);
    out.open_array("by_band");
    for (int b = 0; b < kBandCount; ++b) out.number(counts[b][m]);
    out.close_array().number("contacts", contacts);
    out.number("points", contacts * kModeFacts[m].points * facts.power).close_object();
  }
  out.close_array();
  out.number("power", facts.power).number("points", count.points * facts.power);
  out.number("bonus", facts.bonus_points)
      .number("claimed", field_day_score(count.points, facts.power, facts.bonus_points));
  out.number("contacts", static_cast<int64_t>(facts.log.contacts.size())).number("dupes", count.dupes);
}

void write_rate(JsonOut& out, const BoardFacts& facts) {
  const auto& contacts = facts.log.contacts;
  int64_t last10 = 0, last60 = 0;
  for (const SubmissionContact& sc : contacts) {
    const int64_t age = facts.now - contact_time(sc.contact);
    if (age >= 0 && age < 600) ++last10;
    if (age >= 0 && age < kHour) ++last60;
  }
  out.number("rate10", last10 * 6).number("rate60", last60);
  if (contacts.empty()) {
    out.number("hours_start", 0).open_array("hours").close_array();
    return;
  }
  // One bar an hour from the hour of the first contact to the last's (or
  // to now, within the chart's hours).
  const int64_t first = contact_time(contacts.front().contact) / kHour;
  const int64_t last = contact_time(contacts.back().contact) / kHour;
  const int64_t end = std::min(std::max(last, facts.now / kHour), first + kMostHours - 1);
  std::vector<int64_t> bars(static_cast<size_t>(std::max<int64_t>(end - first + 1, 1)), 0);
  for (const SubmissionContact& sc : contacts) {
    const int64_t hour = contact_time(sc.contact) / kHour;
    if (hour >= first && hour - first < static_cast<int64_t>(bars.size())) ++bars[static_cast<size_t>(hour - first)];
  }
  out.number("hours_start", first * kHour).open_array("hours");
  for (int64_t bar : bars) out.number(bar);
  out.close_array();
}

void write_positions(JsonOut& out, const BoardFacts& facts) {
  out.open_array("positions");
  for (const BoardPosition& p : facts.positions) {
    out.open_object().text("name", p.name).text("link", link_word(p.link));
    out.text("band", p.band >= 0 ? kBandNames[p.band] : "").text("mode", p.mode >= 0 ? kModeNames[p.mode] : "");
    out.boolean("gota", p.gota);
    out.text("operator", p.operator_call).text("last_call", p.last_call).number("last_time", p.last_time);
    out.close_object();
  }
  out.close_array();
}

void write_operators(JsonOut& out, const BoardFacts& facts) {
  std::map<std::string, int64_t> by_operator;
  for (const SubmissionContact& sc : facts.log.contacts)
    ++by_operator[text_of(sc.contact.OPERATOR, sizeof sc.contact.OPERATOR)];
  std::vector<std::pair<std::string, int64_t>> ranked(by_operator.begin(), by_operator.end());
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  out.open_array("operators");
  for (const auto& [name, contacts] : ranked)
    out.open_object().text("name", name).number("contacts", contacts).close_object();
  out.close_array();
}

void write_recent(JsonOut& out, const BoardFacts& facts, const ContactCount& count) {
  const auto& contacts = facts.log.contacts;
  out.open_array("recent");
  const size_t from = contacts.size() > kRecentContacts ? contacts.size() - kRecentContacts : 0;
  for (size_t i = contacts.size(); i-- > from;) {
    const LoggedContact& c = contacts[i].contact;
    out.open_object().number("time", contact_time(c)).text("call", text_of(c.CALL, sizeof c.CALL));
    out.text("class", text_of(c.CLASS, sizeof c.CLASS)).text("section", text_of(c.SECTION, sizeof c.SECTION));
    out.text("band", kBandNames[contacts[i].band]).text("mode", kModeNames[contacts[i].mode]);
    out.text("operator", text_of(c.OPERATOR, sizeof c.OPERATOR));
    out.text("position", i < facts.logged_by.size() ? facts.logged_by[i] : "");
    out.boolean("gota", contacts[i].gota);
    out.boolean("dupe", count.credit[i].dupe).close_object();
  }
  out.close_array();
}

// The divisions with their sections (the same every time, and small), then
// the sections worked and the count still missing.
void write_sections(JsonOut& out, const BoardFacts& facts) {
  std::set<std::string> worked;
  for (const SubmissionContact& sc : facts.log.contacts)
    worked.insert(text_of(sc.contact.SECTION, sizeof sc.contact.SECTION));
  int64_t missing = 0;
  out.open_array("divisions");
  for (size_t d = 0; d < kDivisionCount; ++d) {
    out.open_array().text(kDivisions[d].name);
    for (size_t s = 0; s < kDivisions[d].section_count; ++s) out.text(kDivisions[d].sections[s]);
    out.close_array();
  }
  out.close_array().open_array("worked");
  for (size_t d = 0; d < kDivisionCount; ++d)
    for (size_t s = 0; s < kDivisions[d].section_count; ++s) {
      if (worked.count(kDivisions[d].sections[s]) != 0)
        out.text(kDivisions[d].sections[s]);
      else
        ++missing;
    }
  out.close_array().number("sections_missing", missing);
}

void write_hub(JsonOut& out, const BoardHub& hub) {
  out.open_object("hub").boolean("used", hub.used).boolean("reached", hub.reached);
  out.number("unheard_since", hub.unheard_since).text("server", hub.server).text("trouble", hub.trouble);
  out.number("refused", static_cast<int64_t>(hub.refused)).text("last_refusal", hub.last_refusal).close_object();
}

}  // namespace

int64_t contact_time(const LoggedContact& c) {
  return seconds_of(calendar_year(c.OUTYY), c.OUTMM, c.OUTDD, c.OUTHR, c.OUTMN, c.OUTSE);
}

int64_t board_claimed_score(const BoardFacts& facts) {
  return field_day_score(count_submission(facts.log).points, facts.power, facts.bonus_points);
}

std::string board_json(const BoardFacts& facts, uint64_t version) {
  const ContactCount count = count_submission(facts.log);
  JsonOut out;
  out.open_object().number("version", static_cast<int64_t>(version)).number("now", facts.now);
  out.text("problem", facts.problem);
  write_score(out, facts, count);
  write_rate(out, facts);
  write_positions(out, facts);
  write_operators(out, facts);
  write_recent(out, facts, count);
  write_sections(out, facts);
  write_hub(out, facts.hub);
  out.close_object();
  return out.str();
}
