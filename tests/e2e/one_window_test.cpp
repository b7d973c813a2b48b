// One window per session: real later starts of the program on the desktop of a running one,
// as a terminal, a menu or a file manager's action starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

struct LaterStart {
  int exit_code = -1;
  QByteArray err;
};

class OneWindowTest : public ::testing::Test {
 protected:
  // Names with blanks, umlauts, a dash first, and words of the hand-over itself.
  OneWindowTest() {
    for (const char* name : {"a b.txt", "Grüße.odt", "-x", "end", "file"}) {
      files << QString::fromStdString(tree.MakeFile(std::string("Ordner/") + name, "x"));
    }
    files << QString::fromStdString(tree.MakeDir("Ordner/Unterordner"));
  }

  // The program started again with `args`, as `first`'s user on its desktop with its
  // settings, run to its end; `env` adds to or replaces its environment.
  static QProcess* Later(const Program& first, const QStringList& args,
                         const QProcessEnvironment& env = {}) {
    QProcessEnvironment all = TheDesktop().Environment();
    all.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(first.Config().Path()));
    for (const QString& name : env.keys()) all.insert(name, env.value(name));
    auto* process = new QProcess;
    process->setProcessEnvironment(all);
    process->start(QStringLiteral(NAMVORO_PROGRAM), args);
    return process;
  }
  static LaterStart Run(const Program& first, const QStringList& args,
                        const QProcessEnvironment& env = {}) {
    std::unique_ptr<QProcess> process(Later(first, args, env));
    LaterStart start;
    if (process->waitForFinished(10000) && process->exitStatus() == QProcess::NormalExit) {
      start.exit_code = process->exitCode();
    }
    start.err = process->readAllStandardError();
    return start;
  }

  // The list the program makes of `files` with `first`'s settings, from its command line.
  QByteArray Expected(const Program& first) const { return Expected(first, files); }
  static QByteArray Expected(const Program& first, const QStringList& some) {
    std::unique_ptr<QProcess> process(Later(first, QStringList{QStringLiteral("--print")} + some));
    process->waitForFinished(10000);
    return process->readAllStandardOutput();
  }

  static QStringList MainWindows() {
    QStringList main;
    for (const QString& window : TheDesktop().Windows(QStringLiteral("^Namvoro!$"))) {
      if (!TheDesktop().IsTransient(window)) main << window;
    }
    return main;
  }

  static pid_t PidOf(const QString& window) {
    return static_cast<pid_t>(
        TheDesktop()
            .Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window})
            .trimmed()
            .toInt());
  }

  static bool ClipboardHolds(const QByteArray& text) {
    return WaitFor([&] { return TheDesktop().Clipboard() == text; });
  }

  testing::TempDir tree;
  QStringList files;
};

TEST_F(OneWindowTest, ALaterStartHandsItsFilesToTheWindowAndEnds) {
  Program first;
  // Full paths in drop order, folders expanded.
  first.StoreSetting(QStringLiteral("Options"), QStringLiteral("10100011000110"));
  first.Start();
  const QByteArray expected = Expected(first);
  ASSERT_TRUE(expected.contains(tree.Path().c_str())) << expected.toStdString();

  const LaterStart with_files = Run(first, files);
  EXPECT_EQ(with_files.exit_code, 0) << with_files.err.toStdString();
  EXPECT_TRUE(ClipboardHolds(expected)) << TheDesktop().Clipboard().value_or("").toStdString();
  EXPECT_EQ(MainWindows(), QStringList{first.MainWindow()});

  // Starts a moment apart, as a file manager makes them for the files and for each folder of
  // one selection, give one list; which comes first is the system's choice.
  const QStringList some_files = files.mid(0, 2);
  const QStringList folder = files.mid(5);
  const QByteArray files_first = Expected(first, some_files + folder);
  const QByteArray folder_first = Expected(first, folder + some_files);
  std::unique_ptr<QProcess> for_files(Later(first, some_files));
  std::unique_ptr<QProcess> for_folder(Later(first, folder));
  EXPECT_TRUE(for_files->waitForFinished(10000));
  EXPECT_TRUE(for_folder->waitForFinished(10000));
  EXPECT_TRUE(WaitFor([&] {
    const QByteArray text = TheDesktop().Clipboard().value_or("");
    return text == files_first || text == folder_first;
  })) << TheDesktop().Clipboard().value_or("").toStdString();

  // Without files the window only comes to the front, over a window that the user had
  // brought before it; a launcher's startup is ended, so that it stops showing that
  // something starts.
  std::unique_ptr<QProcess> other(new QProcess);
  other->setProcessEnvironment(TheDesktop().Environment());
  other->start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("Andere"),
                                            QStringLiteral("Ein anderes Fenster")});
  const QString other_window = TheDesktop().WaitForWindow(QStringLiteral("^Andere$"));
  ASSERT_FALSE(other_window.isEmpty());
  ASSERT_TRUE(TheDesktop().Activate(other_window));
  const auto active = [] {
    return QString::fromLatin1(
        TheDesktop().Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed());
  };
  ASSERT_EQ(active(), other_window);
  QProcess root_events;
  root_events.setProcessEnvironment(TheDesktop().Environment());
  root_events.start(QStringLiteral("xev"), {QStringLiteral("-root"), QStringLiteral("-event"),
                                            QStringLiteral("property")});
  ASSERT_TRUE(root_events.waitForStarted());
  // Listening once it sees a change of the root window's own.
  QByteArray seen;
  ASSERT_TRUE(WaitFor([&] {
    TheDesktop().Run(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("NAMVORO_TEST"),
                      QStringLiteral("8s"), QStringLiteral("-set"), QStringLiteral("NAMVORO_TEST"),
                      QStringLiteral("x")});
    root_events.waitForReadyRead(100);
    seen += root_events.readAllStandardOutput();
    return seen.contains("NAMVORO_TEST");
  }));
  QProcessEnvironment launcher;
  launcher.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("menu-42-host_TIME4711"));
  const LaterStart without_files = Run(first, {}, launcher);
  EXPECT_EQ(without_files.exit_code, 0) << without_files.err.toStdString();
  EXPECT_TRUE(WaitFor([&] {
    root_events.waitForReadyRead(100);
    seen += root_events.readAllStandardOutput();
    return seen.contains("_NET_STARTUP_INFO_BEGIN");
  }));
  root_events.kill();
  root_events.waitForFinished();
  EXPECT_TRUE(WaitFor([&] { return active() == first.MainWindow(); })) << active().toStdString();
  EXPECT_EQ(MainWindows(), QStringList{first.MainWindow()});
  other->kill();
  other->waitForFinished();
  EXPECT_EQ(first.End(), 0);
}

TEST_F(OneWindowTest, AWindowThatEndedOrHungNeverBlocksAStart) {
  Program first;
  first.Start();
  const QByteArray expected = Expected(first);
  // Killed: its socket stays behind.
  ::kill(PidOf(first.MainWindow()), SIGKILL);
  ASSERT_TRUE(WaitFor([] { return MainWindows().isEmpty(); }));
  std::unique_ptr<QProcess> next(Later(first, files));
  ASSERT_TRUE(WaitFor([] { return MainWindows().size() == 1; }));
  const QString next_window = MainWindows().front();
  EXPECT_TRUE(ClipboardHolds(expected));
  // It is the window now.
  EXPECT_EQ(Run(first, {}).exit_code, 0);
  EXPECT_EQ(MainWindows(), QStringList{next_window});

  // Hung: the later start waits for it a moment, then opens a window of its own.
  const pid_t hung = PidOf(next_window);
  ::kill(hung, SIGSTOP);
  TheDesktop().SetClipboard("vorher");
  std::unique_ptr<QProcess> after(Later(first, files));
  EXPECT_TRUE(WaitFor([] { return MainWindows().size() == 2; }));
  EXPECT_TRUE(ClipboardHolds(expected));
  ::kill(hung, SIGCONT);
  ::kill(hung, SIGTERM);
  after->terminate();
  EXPECT_TRUE(next->waitForFinished(10000));
  EXPECT_TRUE(after->waitForFinished(10000));
}

TEST_F(OneWindowTest, AnotherUsersStartOpensItsOwnWindow) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting the program as another user needs root";
  Program first;
  first.Start();
  ASSERT_EQ(MainWindows(), QStringList{first.MainWindow()});
  // Another user has a runtime and a settings folder of their own, and may read the files.
  testing::TempDir runtime;
  testing::TempDir config;
  ASSERT_EQ(::chown(runtime.Path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(config.Path().c_str(), 65534, 65534), 0);
  ::chmod(tree.Path().c_str(), 0755);
  ::chmod((tree.Path() + "/Ordner").c_str(), 0755);
  QProcessEnvironment env;
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.Path()));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(config.Path()));
  QProcessEnvironment all = TheDesktop().Environment();
  for (const QString& name : env.keys()) all.insert(name, env.value(name));
  QProcess other;
  other.setProcessEnvironment(all);
  other.start(
      QStringLiteral("setpriv"),
      QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", NAMVORO_PROGRAM} + files);
  ASSERT_TRUE(other.waitForStarted());
  EXPECT_TRUE(WaitFor([] { return MainWindows().size() == 2; })) << MainWindows().size();
  EXPECT_EQ(other.state(), QProcess::Running) << other.readAllStandardError().toStdString();
  other.terminate();
  EXPECT_TRUE(other.waitForFinished(10000));
  EXPECT_EQ(first.End(), 0);
}

}  // namespace
}  // namespace namvoro::e2e
