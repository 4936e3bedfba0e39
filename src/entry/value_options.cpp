#include "entry/value_options.h"

#include <cstring>

namespace {

// The option that `argument` is (alone, or with "=VALUE" in `inline_value`), or null.
const ValueOption* option_of(const std::vector<ValueOption>& options, const char* argument, const char** inline_value) {
  for (const ValueOption& option : options) {
    const size_t length = std::strlen(option.name);
    if (std::strncmp(argument, option.name, length) != 0) continue;
    if (argument[length] == '\0' || argument[length] == '=') {
      *inline_value = argument[length] == '=' ? argument + length + 1 : nullptr;
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

Why take_value_options(int& argc, char** argv, const std::vector<ValueOption>& options, int& taken) {
  std::vector<const ValueOption*> named;
  taken = 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    const ValueOption* option = option_of(options, argv[i], &value);
    if (option == nullptr) {
      argv[kept++] = argv[i];
      continue;
    }
    if (value == nullptr) {
      if (i + 1 >= argc) return Why::because(std::string(option->name) + " needs a value");
      value = argv[++i];
    }
    for (const ValueOption* before : named)
      if (before == option && option->once) return Why::because(std::string(option->name) + " is named twice");
    if (*value == '\0') return Why::because(std::string(option->name) + " needs a value");
    named.push_back(option);
    *option->value = value;
    ++taken;
  }
  argc = kept;
  argv[argc] = nullptr;
  return {};
}
