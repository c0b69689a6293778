/*
 * Calls malloc_trim when __GLIBC__ is defined, and otherwise does nothing.
 */
#include "platform/core/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sk::memory {

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace sk::memory
