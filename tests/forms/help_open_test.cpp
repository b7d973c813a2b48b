// The help page handed to the desktop for real, on a desktop where nothing can show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/posix_file_system.h"
#include "platform/qt_system.h"
#include "shell/help.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

// Environment variables set for as long as the object lives.
class Environment {
 public:
  explicit Environment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name.c_str());
      saved_[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
      Set(name, value);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(HelpOpen, APageThatNoProgramShowsIsNamedToTheUser) {
  testing::TempDir tmp;
  tmp.MakeFile("app/namvoro");
  tmp.MakeFile("app/hilfe/index.htm");
  tmp.MakeFile("empty/.keep");
  const std::string empty = tmp.Path() + "/empty";
  const std::string page = tmp.Path() + "/app/hilfe/index.htm";

  testing::FakePlatform fake;
  platform::PosixFileSystem files;
  fake.UseFiles(&files);
  fake.system.app_path = tmp.Path() + "/app/namvoro";
  platform::QtShell shell;
  platform::Services services = platform::Current();
  services.shell = &shell;
  platform::Install(services);

  // No program for HTML pages, no desktop that would name one, and a browser that is not
  // there; then also without the desktop's opener (xdg-utils) on the path.
  const std::map<std::string, std::optional<std::string>> no_handler = {
      {"XDG_DATA_HOME", empty},
      {"XDG_DATA_DIRS", empty},
      {"XDG_CONFIG_HOME", empty},
      {"XDG_CONFIG_DIRS", empty},
      {"BROWSER", empty + "/browser"},
      {"DEFAULT_BROWSER", std::nullopt},
      {"XDG_CURRENT_DESKTOP", std::nullopt},
      {"DESKTOP_SESSION", std::nullopt},
      {"KDE_FULL_SESSION", std::nullopt},
      {"GNOME_DESKTOP_SESSION_ID", std::nullopt}};
  for (const bool with_opener : {true, false}) {
    std::map<std::string, std::optional<std::string>> values = no_handler;
    if (!with_opener) values["PATH"] = empty;
    const Environment environment(values);
    fake.messages.shown.clear();
    ORBSAMMLUNG::ShowHelp();
    ASSERT_EQ(fake.messages.shown.size(), 1u) << with_opener;
    EXPECT_EQ(fake.messages.shown[0].text,
              "Die Online-Hilfe konnte leider nicht angezeigt werden ...\r"
              "Kein Programm öffnet die Seite:\r" +
                  page);
  }
}

}  // namespace
}  // namespace namvoro
