#include "domain/logs/change_refusal.h"

#include "base/text.h"
#include "domain/logs/log_file.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "screen/state.h"

namespace {

constexpr const char* kChooseHint = "Alt-B, Alt-M: choose a band and a mode of the lists to log";
constexpr const char* kMendHint = "Alt-B, Alt-M: log under another band or mode; mend the file and start again";
constexpr const char* kElsewhereHint = "Alt-B, Alt-M: log under another band or mode";

}  // namespace

ChangeRefusal refusal_of_changes(State& s) {
  const std::string band = member_text(s.form.FIELD[F_BAND].STRBUF, sizeof s.form.FIELD[F_BAND].STRBUF);
  const std::string mode = member_text(s.form.FIELD[F_MODE].STRBUF, sizeof s.form.FIELD[F_MODE].STRBUF);
  if (!band_and_mode_fit_a_name(s))
    return {"band " + band + " or mode " + mode + " is unfit for a file name", kChooseHint};
  if (!VALIDBAND(s.settings, s.form.FIELD[F_BAND].STRBUF))
    return {"band " + band + " is none of " + band_names(), kChooseHint};
  if (!VALIDMODE(s.settings, s.form.FIELD[F_MODE].STRBUF))
    return {"mode " + mode + " is none of " + mode_names(), kChooseHint};
  const std::string log = shown_file_name(s, 1);
  if (s.logs.save_refused) return {log + ": " + s.logs.refusal, kMendHint};
  if (!s.journal.refusal.empty()) return {s.journal.refusal, kMendHint};
  if (s.journal.file.empty()) return {log + ": keeps no journal", kMendHint};
  return {};
}

ChangeRefusal refusal_of_new_contact(State& s) {
  ChangeRefusal refusal = refusal_of_changes(s);
  if (!refusal.refused() && s.list.K >= kMostRecords)
    refusal = {shown_file_name(s, 1) + " holds " + std::to_string(kMostRecords) + " contacts, the most a log can",
               kElsewhereHint};
  return refusal;
}
