#include "entry/gota_option.h"

#include <cctype>

#include "domain/club/club_change.h"
#include "entry/value_options.h"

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
  // The call as the club log's changes carry it.
  for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (is_gota_call(call)) return {};
  return Why::because(from + ": '" + call +
                      "' is no call sign: 1 to 10 letters, digits and '/', the GOTA station's own call");
}
