// Writes settings through the program's own store and wrappers, as an option click or the
// main window's unload does, so that a test can do it as another user or from two programs
// at once. XDG_CONFIG_HOME chooses the folder.
//
//   settings_writer ROUNDS STEP...   takes the steps in order, ROUNDS times over:
//     KEY=VALUE   stores the value, as SaveAppSetting does
//     #N          clicks option button N of an options dialog of its own, filled from the
//                 stored options at the start, as another window of the program would
//     wait        prints "ready" and waits for a line on standard input
//     read:KEY    prints KEY=VALUE as read
//     failure     prints why the settings could not be read (path and reason on two lines),
//                 or "lesbar"
//
// Exits 0 when every write went through; at the first that failed, prints the error's path
// and reason on two lines and exits 1.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "options/module1.h"
#include "options/options.h"
#include "platform/qt_system.h"
#include "settings/store.h"
#include "tests/support/fakes.h"
#include "tests/support/option_dialog.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fputs("usage: settings_writer ROUNDS STEP...\n", stderr);
    return 2;
  }
  namvoro::testing::FakePlatform fake;
  namvoro::platform::QtSettingsStore store;
  fake.UseSettings(&store);
  namvoro::testing::FakeWindow main_window;
  namvoro::testing::FakeOptionDialog dialog;
  fake.UseForms({[&main_window]() -> namvoro::platform::Window* { return &main_window; },
                 [&dialog]() -> namvoro::platform::OptionDialog* { return &dialog; }});
  // Loaded before the first step, as a window loads them before any click.
  for (int i = 2; i < argc; ++i) {
    if (argv[i][0] == '#') {
      namvoro::Module1::LoadOptions();
      namvoro::Module1::FillOptionButtons();
      break;
    }
  }

  const int rounds = std::atoi(argv[1]);
  try {
    for (int round = 0; round < rounds; ++round) {
      for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step[0] == '#') {
          dialog.Click(std::atoi(step.c_str() + 1));
        } else if (step == "wait") {
          std::printf("ready\n");
          std::fflush(stdout);
          std::string line;
          std::getline(std::cin, line);
        } else if (step.starts_with("read:")) {
          const std::string key = step.substr(5);
          std::printf("%s=%s\n", key.c_str(),
                      namvoro::ORBSAMMLUNG::GetAppSetting(key, "(nichts)").c_str());
        } else if (step == "failure") {
          const auto failure = namvoro::SettingsReadFailure();
          if (failure) {
            std::printf("%s\n%s\n", failure->Path().c_str(), failure->Reason().c_str());
          } else {
            std::printf("lesbar\n");
          }
        } else {
          const std::size_t equals = step.find('=');
          namvoro::ORBSAMMLUNG::SaveAppSetting(step.substr(0, equals), step.substr(equals + 1));
        }
      }
    }
  } catch (const namvoro::platform::PlatformError& e) {
    std::printf("%s\n%s\n", e.Path().c_str(), e.Reason().c_str());
    return 1;
  }
  return 0;
}
