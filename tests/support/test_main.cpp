// The entry point of every test binary: headless, silent and knowing where the game's
// executable is, however the binary is started (ctest, by hand, under a debugger).
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // An explicit setting from outside wins.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef SPOTKICK_LSAN_SUPPRESSIONS
  // The game started by a test under the sanitizers knows what is not the game's own leak.
  setenv("LSAN_OPTIONS", "suppressions=" SPOTKICK_LSAN_SUPPRESSIONS, 0);
#endif
#ifdef SPOTKICK_BINARY_PATH
  setenv("SPOTKICK_BINARY", SPOTKICK_BINARY_PATH, 0);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
