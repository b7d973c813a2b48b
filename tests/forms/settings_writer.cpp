// Writes settings through the program's own store and wrappers, as an option click or the
// main window's unload does, so that a test can do it as another user or from two programs
// at once. XDG_CONFIG_HOME chooses the folder.
//
//   settings_writer ROUNDS KEY=VALUE...   writes the pairs in order, ROUNDS times over
//
// Exits 0 when every write went through; at the first that failed, prints the error's path
// and reason on two lines and exits 1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "options/options.h"
#include "platform/qt_system.h"
#include "tests/support/fakes.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fputs("usage: settings_writer ROUNDS KEY=VALUE...\n", stderr);
    return 2;
  }
  namvoro::testing::FakePlatform fake;
  namvoro::platform::QtSettingsStore store;
  fake.UseSettings(&store);

  const int rounds = std::atoi(argv[1]);
  try {
    for (int round = 0; round < rounds; ++round) {
      for (int i = 2; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t equals = pair.find('=');
        namvoro::ORBSAMMLUNG::SaveAppSetting(pair.substr(0, equals), pair.substr(equals + 1));
      }
    }
  } catch (const namvoro::platform::PlatformError& e) {
    std::printf("%s\n%s\n", e.Path().c_str(), e.Reason().c_str());
    return 1;
  }
  return 0;
}
