#include "platform/platform.h"

#include <cstring>
#include <new>

CONTACT* Platform::obtain_contact() { return new (std::nothrow) CONTACT(); }

void Platform::release_contact(CONTACT* contact) { delete contact; }

std::string error_text(int error) {
  if (error == kNotRegularFile) return "not a regular file";
  return std::strerror(error);
}
