#include "platform/platform.h"

#include <new>

void* Platform::obtain_block(size_t size) { return ::operator new(size, std::nothrow); }

void Platform::release_block(void* block) { ::operator delete(block); }
