// The text outlives the program: a clipboard manager that runs takes it over when the
// program ends, whether by "&Ende" or by SIGTERM.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

// The parameter picks the ending: true sends SIGTERM, false uses "&Ende". Each test starts its own
// manager and terminates it afterwards, killing it after 5 s.
class ClipboardHandover : public ::testing::TestWithParam<bool> {
 protected:
  ClipboardHandover() {
    manager.setProcessEnvironment(TheDesktop().Environment());
    manager.setProcessChannelMode(QProcess::SeparateChannels);
    manager.start(QStringLiteral(NAMVORO_CLIPBOARD_MANAGER), {});
  }
  ~ClipboardHandover() override {
    manager.terminate();
    if (!manager.waitForFinished(5000)) manager.kill();
  }
  QProcess manager;
};

TEST_P(ClipboardHandover, TheTextIsStillThereAfterTheProgramHasEnded) {
  const bool by_signal = GetParam();
  // The manager prints "ready" only once it owns CLIPBOARD_MANAGER. Without it, the program would
  // find no manager to hand over to.
  ASSERT_TRUE(WaitFor([&] {
    manager.waitForReadyRead(50);
    return manager.readAllStandardOutput().contains("ready");
  })) << manager.readAllStandardError().constData();

  testing::TempDir files;
  files.MakeFile("Brief an Jürgen.txt");
  Program program;
  program.Start();
  // A text other than the expected one, so the wait below sees the program's own text arrive.
  TheDesktop().SetClipboard("vorher");
  DragToPicture(program, {QString::fromStdString(files.Path())});
  const QByteArray text = "Brief an Jürgen.txt\r\n";
  ASSERT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == text; }));

  // Either way of ending must exit with 0. The text must then still be served, now by the manager.
  EXPECT_EQ(by_signal ? program.Terminate() : program.End(), 0);
  EXPECT_FALSE(program.Running());
  EXPECT_EQ(TheDesktop().Clipboard(), text) << manager.readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(EndedBy, ClipboardHandover, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the instances "Ende" and "Sigterm" after the parameter.
                           return std::string(info.param ? "Sigterm" : "Ende");
                         });

}  // namespace
}  // namespace namvoro::e2e
