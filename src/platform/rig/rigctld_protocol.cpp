#include "platform/rig/rigctld_protocol.h"

#include <cctype>
#include <cstdlib>

#include "platform/rig/hamlib_errors.h"

namespace {

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "RPRT -N": true with Hamlib's code in `code`.
bool report_code(const std::string& line, int& code) {
  if (line.rfind("RPRT ", 0) != 0) return false;
  const std::string number = line.substr(5);
  const bool negative = !number.empty() && number[0] == '-';
  if (!all_digits(negative ? number.substr(1) : number) || number.size() > 6) return false;
  code = std::atoi(number.c_str());
  return true;
}

// Hertz as rigctld prints them ("145000000", or "145000000.000000" by some
// versions); false for anything else, and for no frequency at all.
bool whole_hertz(const std::string& line, uint64_t& hertz) {
  const size_t point = line.find('.');
  const std::string whole = line.substr(0, point);
  if (!all_digits(whole) || whole.size() > 12) return false;
  if (point != std::string::npos && !all_digits(line.substr(point + 1))) return false;
  hertz = std::strtoull(whole.c_str(), nullptr, 10);
  return hertz > 0;
}

// A mode's name as Hamlib spells them ("USB", "PKTUSB", "FM-D", "D-STAR").
bool mode_name(const std::string& line) {
  if (line.empty() || line.size() > 12) return false;
  for (char c : line)
    if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '-')
      return false;
  return true;
}

RigctldAnswer failed(RigProblem problem) {
  RigctldAnswer answer;
  answer.complete = true;
  answer.problem = problem;
  return answer;
}

}  // namespace

bool rigctld_wants_vfo(const std::string& line, bool& understood) {
  const std::string value = line.rfind("CHKVFO ", 0) == 0 ? line.substr(7) : line;
  int code;
  understood = value == "0" || value == "1" || report_code(line, code);  // a refusal: a rigctld that knows no VFO
  return value == "1";
}

std::string rigctld_reading_question(bool vfo_named) { return vfo_named ? "f currVFO\nm currVFO\n" : "f\nm\n"; }

RigctldAnswer parse_rigctld_answer(const std::vector<std::string>& lines) {
  RigctldAnswer answer;
  if (lines.empty()) return answer;
  int code = 0;
  if (report_code(lines[0], code)) return failed(code == 0 ? RigProblem::kBadAnswer : problem_of_hamlib_error(code));
  if (!whole_hertz(lines[0], answer.frequency_hertz)) return failed(RigProblem::kBadAnswer);
  if (lines.size() < 2) return answer;
  if (report_code(lines[1], code)) {
    if (!hamlib_error_is_not_told(code)) return failed(problem_of_hamlib_error(code));
    answer.complete = true;  // a rig that tells its frequency only
    return answer;
  }
  if (!mode_name(lines[1])) return failed(RigProblem::kBadAnswer);
  if (lines.size() < 3) return answer;  // the passband follows, whatever it says
  answer.mode = lines[1];
  answer.complete = true;
  return answer;
}
