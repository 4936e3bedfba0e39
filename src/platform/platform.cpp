#include "platform/platform.h"

#include <cstring>
#include <new>

CONTACT* Platform::obtain_contact() { return new (std::nothrow) CONTACT(); }

void Platform::release_contact(CONTACT* contact) { delete contact; }
