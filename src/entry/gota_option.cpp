#include "entry/gota_option.h"

#include <cctype>

#include "entry/value_options.h"

namespace {

constexpr size_t kMostCallLength = 10;  // the Station field's call

}  // namespace

Why take_gota_option(int& argc, char** argv, std::string& call, bool& named) {
  int taken = 0;
  const Why why = take_value_options(argc, argv, {{"--gota", &call, true}}, taken);
  named = taken > 0;
  return why;
}

Why settle_gota_call(std::string& call, const char* (*environment)(const char* name)) {
  std::string from = "--gota";
  if (call.empty()) {
    const char* value = environment("VORAK_GOTA");
    if (value == nullptr || *value == '\0') return {};
    call = value;
    from = "VORAK_GOTA";
  }
  bool letter = false, digit = false, fit = call.size() <= kMostCallLength;
  for (char& c : call) {
    const unsigned char u = static_cast<unsigned char>(c);
    letter = letter || std::isalpha(u);
    digit = digit || std::isdigit(u);
    fit = fit && (std::isalnum(u) || c == '/');
    c = static_cast<char>(std::toupper(u));
  }
  if (fit && letter && digit) return {};
  return Why::because(from + ": '" + call +
                      "' is no call sign: 1 to 10 letters, digits and '/', the GOTA station's own call");
}
