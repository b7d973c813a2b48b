// A folder whose listing hangs, as on a dead network share, from a real FUSE file system:
// the window answers all the same, a stopped drop ends at once, and the program ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

const QByteArray kOldText = "vorher";

// The file system of hanging_fs.py, mounted for one test and unmounted after it.
class HangingFolderForReal : public ::testing::Test {
 protected:
  void SetUp() override {
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) GTEST_SKIP() << "/dev/fuse cannot be opened: no FUSE file system here";
    ::close(fuse);
    mount_ = QString::fromStdString(dir_.MakeDir("share"));
    fs_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NAMVORO_HANGING_FS), mount_});
    ASSERT_TRUE(fs_.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return Mounted() || !Running(); }) && Mounted())
        << "the file system is not mounted: " << fs_.readAllStandardError().toStdString();
  }

  ~HangingFolderForReal() override {
    if (Mounted()) Unmount({});
    if (Mounted()) Unmount({QStringLiteral("-z")});  // still in use: detached from the tree
    if (Running() && !fs_.waitForFinished(5000)) {
      fs_.kill();
      fs_.waitForFinished(5000);
    }
  }

  bool Mounted() const {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    return mounts.open(QIODevice::ReadOnly) &&
           mounts.readAll().contains(" " + mount_.toUtf8() + " fuse");
  }
  bool Running() {
    fs_.waitForFinished(0);
    return fs_.state() != QProcess::NotRunning;
  }
  // Whether the file system has printed `line` so far.
  bool Said(const QByteArray& line) {
    fs_.waitForReadyRead(0);
    said_ += fs_.readAllStandardOutput();
    return said_.contains(line + "\n");
  }
  void Unmount(QStringList options) {
    QProcess::execute(QStringLiteral("fusermount3"), options << QStringLiteral("-u") << mount_);
  }

  testing::TempDir dir_;
  QString mount_;
  QProcess fs_;
  QByteArray said_;
};

TEST_F(HangingFolderForReal, EscapeEndsTheDropAtOnceAndTheProgramEndsWhileTheListingHangs) {
  Program program;
  program.StoreSetting("Options", "10100011000110");  // full paths, drop order, expanded
  program.Start();
  TheDesktop().SetClipboard(kOldText);
  DragToPicture(program, {mount_});
  ASSERT_TRUE(WaitFor([&] { return Said("listing /haengt"); }))
      << "the drop does not get to the folder that hangs";
  // The title shows the drop's progress once it runs for a while: the window is not held.
  ASSERT_TRUE(WaitFor([&] {
    return TheDesktop()
        .Windows(QStringLiteral("^Namvoro! .+ Namen$"))
        .contains(program.MainWindow());
  })) << "the window shows no progress while the listing hangs";

  TheDesktop().Key(program.MainWindow(), QStringLiteral("Escape"));
  EXPECT_TRUE(WaitFor([&] {
    return TheDesktop().Windows(QStringLiteral("^Namvoro!$")).contains(program.MainWindow());
  })) << "the drop does not end at Escape";
  EXPECT_EQ(TheDesktop().Clipboard(), kOldText);  // a stopped drop writes nothing
  EXPECT_FALSE(program.MessageBox().has_value());

  // The kernel lets a process end while one of its threads waits for the listing once the
  // file system answers the interrupt that the ending sends, as hanging_fs.py does: so the
  // program ends at once, unless it waits for the listing itself. "At once" leaves room for a
  // slow sanitizer build on a busy machine, and stays below the 10 s after which End() gives up
  // and terminates the program.
  QElapsedTimer ending;
  ending.start();
  EXPECT_EQ(program.End(), 0);
  EXPECT_LT(ending.elapsed(), 8000) << "the program ends only after " << ending.elapsed() << " ms";
  // The listing hung until the program ended: only then did the kernel interrupt it.
  EXPECT_TRUE(WaitFor([&] { return Said("interrupted /haengt"); }))
      << "the listing did not hang until the end: " << said_.toStdString();
}

}  // namespace
}  // namespace namvoro::e2e
