// The settings across real runs of the program: start it, end it as the desktop would
// (SIGTERM), look at what it stored, start it again.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QThread>
#include <csignal>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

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

class RestartTest : public ::testing::Test {
 protected:
  QString IniPath() const {
    return QString::fromStdString(config.Path()) + "/Vostrand Software/Namvoro!.ini";
  }
  // One run of the program, ended by SIGTERM; returns its exit code.
  int RunOnce() {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(NAMVORO_PROGRAM, {});
    EXPECT_TRUE(program.waitForStarted());
    for (int i = 0; i < 500 && !CatchesSigterm(program.processId()); ++i) QThread::msleep(10);
    QThread::msleep(200);  // let the window come up
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return program.exitCode();
  }
  QString Value(const char* key) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    return ini.value(key).toString();
  }
  void Store(const char* key, const char* value) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.setValue(key, value);
  }

  testing::TempDir config;
};

TEST_F(RestartTest, PositionAndOptionsComeBack) {
  ASSERT_EQ(RunOnce(), 0);
  const QString centred_top = Value("_Top");
  const QString centred_left = Value("_Left");
  EXPECT_FALSE(centred_top.isEmpty());
  EXPECT_FALSE(centred_left.isEmpty());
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

}  // namespace
}  // namespace namvoro
