// The built program's --print against a drop on the window: for the same items and the same
// choices, stored or named on the command line, standard output holds byte for byte the text
// that the window's drop routine gives in this process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/list_format.h"
#include "options/module1.h"
#include "options/options.h"
#include "platform/posix_file_system.h"
#include "platform/qt_system.h"
#include "run/drop.h"
#include "settings/store.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace namvoro {
namespace {

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with `args` and no display, its settings below `config`.
Ran RunProgram(const std::vector<std::string>& args, const std::string& config,
               const std::string& folder) {
  std::vector<std::string> env_texts;
  for (char** var = environ; *var != nullptr; ++var) {
    const std::string text = *var;
    if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
        text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("XDG_CONFIG_HOME=")) {
      continue;
    }
    env_texts.push_back(text);
  }
  env_texts.push_back("XDG_CONFIG_HOME=" + config);
  std::vector<char*> env;
  for (std::string& text : env_texts) env.push_back(text.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_texts{NAMVORO_PROGRAM};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const std::string out = folder + "/stdout", err = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Ran ran;
  if (posix_spawn(&pid, NAMVORO_PROGRAM, &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  ran.out = testing::ReadFile(out);
  ran.err = testing::ReadFile(err);
  return ran;
}

class PrintProgram : public ::testing::Test {
 protected:
  PrintProgram() {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) old_config_ = old;
    ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    fake.UseFiles(&files);
    fake.UseSettings(&settings);
    project = tmp.MakeDir("Projekt");
    tmp.MakeFile("Projekt/Notizen.txt", std::string(1234, 'n'));
    tmp.MakeFile("Projekt/Bilder/Urlaub 1.jpg", "jpg");
    tmp.MakeFile("Projekt/Bilder/Tief/unten.png", "png");
    tmp.MakeFile("Projekt/\u00c4rger; \u00f6de \u00fc.txt", "x");
    tmp.MakeFile("Projekt/.versteckt", "");
    tmp.MakeDir("Projekt/Leer");
    single = tmp.MakeFile("Einzeln.md", "# x");
  }
  ~PrintProgram() override {
    if (old_config_) {
      ::setenv("XDG_CONFIG_HOME", old_config_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  std::string Config() const { return tmp.Path() + "/config"; }

  // The text the window's drop gives for `paths` with the stored choices, as the window
  // loads them at its start.
  std::string WindowText(const std::vector<std::string>& paths) {
    Module1::LoadOptions();
    std::array<NameList, 2> lists{{NameList(false), NameList(true)}};
    const DropResult result = Drop(lists).Run({paths, {}});
    return result.text.size == 0 ? std::string()
                                 : std::string(result.text.memory->Data(), result.text.size);
  }

  testing::TempDir tmp;
  testing::FakePlatform fake;
  platform::PosixFileSystem files;
  platform::QtSettingsStore settings;
  std::string project;
  std::string single;

 private:
  std::optional<std::string> old_config_;
};

// The choices stored for a case, as the options and format dialogs store them.
using Stored = std::map<Setting, std::string>;

TEST_F(PrintProgram, GivesTheWindowsTextForEveryFormat) {
  const Stored everything = {{kOptionsSetting, "10100011000110"},
                             {kLineBreakSetting, Key(kLineBreakSetting).on_text},
                             {kHiddenNamesSetting, Key(kHiddenNamesSetting).on_text}};
  std::vector<Stored> cases = {{}, {{kOptionsSetting, "01100010100110"}}};
  for (const ListFormatName& format : kListFormats) {
    Stored stored = everything;
    stored[kFormatSetting] = std::string(format.key);
    stored[kTemplateSetting] = "{n};{rel};{size};{size:h};{kind};{depth}";
    cases.push_back(stored);
  }
  Stored filtered = everything;
  filtered[kFormatSetting] = "template";
  filtered[kTemplateSetting] = "{{{name}}} {parent} {ext}";
  filtered[kSeparatorSetting] = ", ";
  filtered[kSummarySetting] = Key(kSummarySetting).on_text;
  filtered[kIncludeSetting] = "*.txt;*.jpg";
  filtered[kExcludeSetting] = "Tief";
  filtered[kMaxDepthSetting] = "2";
  cases.push_back(filtered);

  for (const Stored& stored : cases) {
    std::filesystem::remove_all(Config());
    for (const auto& [setting, text] : stored) WriteSetting(setting, text);
    const std::string expected = WindowText({project, single});
    const Ran ran = RunProgram({"--print", project, single}, Config(), tmp.Path());
    const std::string format = stored.contains(kFormatSetting) ? stored.at(kFormatSetting) : "";
    EXPECT_FALSE(expected.empty()) << format;
    EXPECT_EQ(ran.status, 0) << format << ": " << ran.err;
    EXPECT_EQ(ran.out, expected) << format;
    EXPECT_EQ(ran.err, "") << format;
  }
}

TEST_F(PrintProgram, ChoicesOnTheCommandLineGiveWhatStoredOnesGive) {
  WriteSetting(kOptionsSetting, "10100011000110");
  WriteSetting(kFormatSetting, "template");
  WriteSetting(kTemplateSetting, "{rel} ({size:h})");
  WriteSetting(kSeparatorSetting, "\\t");
  WriteSetting(kSummarySetting, Key(kSummarySetting).on_text);
  WriteSetting(kExcludeSetting, "Bilder");
  WriteSetting(kMaxDepthSetting, "1");
  const std::string expected = WindowText({project});
  ASSERT_FALSE(expected.empty());
  std::filesystem::remove_all(Config());

  const Ran ran =
      RunProgram({"--print", "--options=10100011000110", "--template={rel} ({size:h})",
                  "--separator=\\t", "--summary", "--exclude", "Bilder", "--max-depth=1", project},
                 Config(), tmp.Path());
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, expected);
  // --print stores nothing, not even a folder for the settings.
  EXPECT_FALSE(std::filesystem::exists(Config()));
}

}  // namespace
}  // namespace namvoro
