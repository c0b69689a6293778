// Mesa's software rasteriser keeps allocations it never frees (its driver set-up, and the code
// it generates for shaders), and LeakSanitizer would report them against every GL test. A GL
// fixture holds this guard for its whole life: allocations made meanwhile are not counted as
// leaks. AddressSanitizer's other checks still run.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SK_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_TEST_LSAN 1
#endif
#endif

#ifdef SK_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace sk {

struct GlLeakGuard {
#ifdef SK_TEST_LSAN
  GlLeakGuard() {
    __lsan_disable();
  }
  ~GlLeakGuard() {
    __lsan_enable();
  }
#endif
  GlLeakGuard(const GlLeakGuard&) = delete;
  GlLeakGuard& operator=(const GlLeakGuard&) = delete;
#ifndef SK_TEST_LSAN
  GlLeakGuard() {}  // not defaulted: a guard held only for its lifetime is not "unused"
#endif
};

}  // namespace sk
