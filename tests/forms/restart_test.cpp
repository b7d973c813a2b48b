// The settings across real runs of the program: start it, end it as the desktop would
// (SIGTERM), look at what it stored, start it again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QProcess>
#include <QSettings>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "tests/support/as_nobody.h"
#include "tests/support/locales.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace namvoro {
namespace {

// Whether the process has its SIGTERM handler in place, so that the signal ends it cleanly.
bool CatchesSigterm(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (SIGTERM - 1)) & 1;
    }
  }
  return false;
}

// Whether the program's main thread waits in poll for its next event: its start is done and
// its window is up (or a message of the start waits for the user).
bool WaitsForEvents(qint64 pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  syscall >> number;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// How a run is made.
struct RunOptions {
  // As the unprivileged user nobody (uid and gid 65534); needs root.
  bool as_nobody = false;
  // LC_ALL for the program; empty: the test's own environment.
  std::string locale;
  // Called while the program runs, before it is ended.
  std::function<void()> while_running;
  // The signal that ends the run, as the desktop or the terminal sends it.
  int signal = SIGTERM;
  // Further environment for the program, and the folder it starts in (empty: the test's).
  std::map<QString, QString> environment;
  std::string working_directory;
};

class RestartTest : public ::testing::Test {
 protected:
  QString IniPath() const {
    return QString::fromStdString(config.Path()) + "/Vostrand Software/Namvoro!.ini";
  }
  // One run of the program, ended by SIGTERM; returns its exit code.
  int RunOnce(const RunOptions& run = {}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : run.environment) env.insert(name, value);
    if (!run.working_directory.empty()) {
      program.setWorkingDirectory(QString::fromStdString(run.working_directory));
    }
    if (!run.locale.empty()) {
      env.insert("LC_ALL", QString::fromStdString(run.locale));
      const std::string locales = testing::CompiledLocaleFolder(run.locale);
      if (!locales.empty()) env.insert("LOCPATH", QString::fromStdString(locales));
    }
    if (run.as_nobody) {
      env.remove("XDG_RUNTIME_DIR");  // root's, which no other user may use
      program.setProcessEnvironment(env);
      program.start("setpriv",
                    {"--reuid=65534", "--regid=65534", "--clear-groups", NAMVORO_PROGRAM});
    } else {
      program.setProcessEnvironment(env);
      program.start(NAMVORO_PROGRAM, {});
    }
    EXPECT_TRUE(program.waitForStarted());
    EXPECT_TRUE(testing::WaitFor([&] { return CatchesSigterm(program.processId()); }));
    EXPECT_TRUE(testing::WaitFor([&] { return WaitsForEvents(program.processId()); }))
        << "the window did not come up";
    EXPECT_FALSE(program.waitForFinished(0)) << "the program ended by itself";
    if (run.while_running) run.while_running();
    ::kill(static_cast<pid_t>(program.processId()), run.signal);
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return program.exitCode();
  }
  std::string Value(const char* key) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    return ini.value(key).toString().toStdString();
  }
  void Store(const char* key, const char* value) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.setValue(key, value);
  }

  testing::TempDir config;
};

TEST_F(RestartTest, PositionAndOptionsComeBack) {
  ASSERT_EQ(RunOnce(), 0);
  const std::string centred_top = Value("_Top");
  const std::string centred_left = Value("_Left");
  EXPECT_FALSE(centred_top.empty());
  EXPECT_FALSE(centred_left.empty());
  EXPECT_FALSE(QSettings(IniPath(), QSettings::IniFormat).contains("Options"));

  Store("Options", "10100011000101");
  Store("_Top", "300");
  Store("_Left", "450");
  ASSERT_EQ(RunOnce(), 0);
  EXPECT_EQ(Value("_Top"), "300");
  EXPECT_EQ(Value("_Left"), "450");
  EXPECT_EQ(Value("Options"), "10100011000101");  // not written without a click

  Store("_Top", "keine Zahl");
  ASSERT_EQ(RunOnce(), 0);
  EXPECT_EQ(Value("_Top"), centred_top);
  EXPECT_EQ(Value("_Left"), centred_left);
}

// The position a run leaves when it centres the window: that of a first start.
struct Position {
  std::string top, left;
};

// A damaged file: the program starts, takes what it can read, writes nothing while it runs,
// and at its end writes its position into a clean file that keeps what could be read.
TEST_F(RestartTest, StartsOnADamagedFileAndWritesOnlyAtItsEnd) {
  ASSERT_EQ(RunOnce(), 0);
  const Position centred{Value("_Top"), Value("_Left")};
  std::string every_byte;
  for (int i = 0; i < 16 * 256; ++i) every_byte.push_back(static_cast<char>(i));
  const std::string long_options = "10100011000101\t" + std::string(1 << 20, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::optional<Position> placed;  // nothing: centred
    const char* kept_key;            // a key whose value survives the program's write
    std::string kept_value;
  } cases[] = {
      {"every byte value", every_byte, std::nullopt, nullptr, {}},
      {"a line of garbage among the values",
       "[General]\n\x01\xfe\xff Abfall\n_Top=300\n_Left=450\n[Andere]\nSchluessel=Wert\n",
       Position{"300", "450"}, "Andere/Schluessel", "Wert"},
      {"half a key at the end",
       "[General]\n_Top=300\n_Left=450\n_To",
       Position{"300", "450"},
       nullptr,
       {}},
      {"half a value at the end",
       "[General]\n_Top=300\n_Left=45",
       Position{"300", "45"},
       nullptr,
       {}},
      {"options quoted, with an escape and a megabyte long",
       "[General]\nOptions=\"10100011000101\\t" + std::string(1 << 20, 'x') +
           "\"\n_Top=300\n_Left=450\n",
       Position{"300", "450"}, "Options", long_options},
      {"a key twice",
       "[General]\n_Top=600\n_Left=450\n_Top=300\n",
       Position{"300", "450"},
       nullptr,
       {}},
  };
  const std::string ini = IniPath().toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config.MakeFile("Vostrand Software/Namvoro!.ini", c.bytes);
    RunOptions run;
    run.while_running = [&] {
      EXPECT_TRUE(testing::ReadFile(ini) == c.bytes) << "written at start";
    };
    EXPECT_EQ(RunOnce(run), 0);
    const Position expected = c.placed.value_or(centred);
    EXPECT_EQ(Value("_Top"), expected.top);
    EXPECT_EQ(Value("_Left"), expected.left);
    if (c.kept_key != nullptr) {
      EXPECT_TRUE(Value(c.kept_key) == c.kept_value) << c.kept_key;
    }
    QSettings clean(IniPath(), QSettings::IniFormat);
    clean.allKeys();
    EXPECT_EQ(clean.status(), QSettings::NoError);
  }
}

// Settings that cannot be written: the program starts with what it can read and ends
// cleanly, without a message at its end (none is shown without a click in the options
// dialog) and without touching the store. Rows as another user need root.
TEST_F(RestartTest, StartsAndEndsCleanlyWhenTheSettingsCannotBeWritten) {
  const struct {
    const char* name;
    bool as_nobody;
    std::function<void()> make;
  } cases[] = {
      {"the settings file is a folder", false,
       [&] { config.MakeDir("Vostrand Software/Namvoro!.ini"); }},
      {"the configuration folder is not writable", true, [] {}},
      {"the program's folder is not writable", true,
       [&] {
         config.MakeFile("Vostrand Software/Namvoro!.ini",
                         "[General]\nOptions=10100011000101\n_Top=300\n_Left=450\n");
       }},
      {"a FIFO stands where the settings file belongs", false,
       [&] {
         config.MakeDir("Vostrand Software");
         ASSERT_EQ(mkfifo(IniPath().toLocal8Bit().constData(), 0644), 0);
       }},
  };
  const std::string folder = config.Path() + "/Vostrand Software";
  const int left_out = testing::RunRowsAsTheirUser(config.Path(), cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    c.make();
    const bool existed = std::filesystem::exists(folder);
    const std::string ini = IniPath().toStdString();
    const auto type = std::filesystem::status(ini).type();
    const std::string bytes = testing::ReadFile(ini);
    RunOptions run;
    run.as_nobody = c.as_nobody;
    EXPECT_EQ(RunOnce(run), 0);
    EXPECT_EQ(std::filesystem::exists(folder), existed);
    EXPECT_EQ(std::filesystem::status(ini).type(), type);
    EXPECT_EQ(testing::ReadFile(ini), bytes);
  });
  if (left_out > 0) GTEST_SKIP() << left_out << " rows need root to run as the user nobody";
}

// A terminal or session that goes away (SIGHUP) ends the program as cleanly as SIGTERM; a
// relative XDG_CONFIG_HOME counts for nothing, as the XDG base directory rules say.
TEST_F(RestartTest, HangUpAndARelativeConfigurationFolder) {
  RunOptions hang_up;
  hang_up.signal = SIGHUP;
  ASSERT_EQ(RunOnce(hang_up), 0);
  EXPECT_FALSE(Value("_Top").empty());

  testing::TempDir home;
  testing::TempDir start;
  RunOptions relative;
  relative.environment = {{"XDG_CONFIG_HOME", "relativ/config"},
                          {"HOME", QString::fromStdString(home.Path())}};
  relative.working_directory = start.Path();
  ASSERT_EQ(RunOnce(relative), 0);
  EXPECT_FALSE(std::filesystem::exists(start.Path() + "/relativ"));
  EXPECT_TRUE(
      std::filesystem::is_regular_file(home.Path() + "/.config/Vostrand Software/Namvoro!.ini"));
}

// "_Top" is read in the notation of the user's locale; what cannot be read centres the
// window. The position written at the end shows where the window was.
TEST_F(RestartTest, AStoredCoordinateIsReadInTheUsersNotation) {
  ASSERT_FALSE(testing::CompiledLocaleFolder("de_DE.UTF-8").empty()) << "needs the package locales";
  ASSERT_EQ(RunOnce(), 0);
  const Position centred{Value("_Top"), Value("_Left")};
  const struct {
    const char* locale;
    const char* top_line;
    const char* placed_top;  // nullptr: centred
  } cases[] = {
      {"de_DE.UTF-8", "_Top=\"2340,5\"", "2340"},  // as the program writes it there
      {"de_DE.UTF-8", "_Top=2340,5", "2340"},      // as a person might write it
      {"C.UTF-8", "_Top=\"2340,5\"", nullptr},    {"de_DE.UTF-8", "_Top=2340.5", nullptr},
      {"C.UTF-8", "_Top=2340.5", "2340"},         {"C.UTF-8", "_Top=\" 300 \"", "300"},
      {"C.UTF-8", "_Top=NaN", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.top_line);
    config.MakeFile("Vostrand Software/Namvoro!.ini",
                    std::string("[General]\n") + c.top_line + "\n_Left=450\n");
    RunOptions run;
    run.locale = c.locale;
    EXPECT_EQ(RunOnce(run), 0);
    EXPECT_EQ(Value("_Top"), c.placed_top != nullptr ? c.placed_top : centred.top);
    EXPECT_EQ(Value("_Left"), c.placed_top != nullptr ? "450" : centred.left);
  }
}

}  // namespace
}  // namespace namvoro
