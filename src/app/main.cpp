/*
 * Turns the command line into a run: a mistake exits with 2, a help request with 0, and anything
 * else goes to RunApp with the window loop as a hook.
 */
#include <iostream>

#include "app/app.h"
#include "app/options.h"
#include "app/window_loop.h"

int main(int argc, char** argv) {
  sk::OptionsResult parsed = sk::ParseOptions(argc, argv);
  if (!parsed.ok()) {
    // One line: the mistake, and where the options are listed.
    std::cerr << "spotkick: " << parsed.error << " (see 'spotkick --help')\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << sk::UsageText();
    return 0;
  }
  sk::AppHooks hooks;
  hooks.runWindowed = sk::RunWindowed;
  return sk::RunApp(parsed.options, hooks, std::cin, std::cout);
}
