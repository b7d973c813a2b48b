// Help, the about dialog's links and the installed program, with a stand-in for the
// desktop's document opener that records what it is asked to open.
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QRegularExpression>
#include <QStringList>

#include "program/program.h"
#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

constexpr double kTwipsPerPixel = 15;  // Xvfb's 96 dots per inch

// The platform's version as the program reports it: the kernel release's first three numbers.
QString KernelVersion() {
  utsname name;
  uname(&name);
  const auto match = QRegularExpression(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"))
                         .match(QString::fromLatin1(name.release));
  const auto number = [&](int i) { return match.captured(i).isEmpty() ? "0" : match.captured(i); };
  return number(1) + "." + number(2) + "." + number(3);
}

void ClickTwips(const QString& window, double x, double y) {
  TheDesktop().Click(window, static_cast<int>(x / kTwipsPerPixel),
                     static_cast<int>(y / kTwipsPerPixel));
}

TEST(LinksForReal, HelpAndTheAboutDialogOpenTheirLinks) {
  Program program;
  program.Start();
  program.ClickButton(1);
  ASSERT_TRUE(WaitFor([&] { return program.Opened().size() == 1; }));
  EXPECT_EQ(
      program.Opened()[0],
      "file://" + QFileInfo(QStringLiteral(NAMVORO_PROGRAM)).absolutePath() + "/hilfe/index.htm");

  // Out of the way of the about dialog, which opens in the middle of the screen.
  ASSERT_TRUE(TheDesktop().MoveWindow(program.MainWindow(), QPoint(10, 10)))
      << "the main window does not move";
  program.ClickButton(2);
  const QString about = TheDesktop().WaitForWindow(QStringLiteral("^Info über Namvoro!$"));
  ASSERT_FALSE(about.isEmpty()) << "the about dialog does not open";
  ClickTwips(about, 1140 + 2655 / 2, 5700 + 555 / 2);  // update search
  ASSERT_TRUE(WaitFor([&] { return program.Opened().size() == 2; }));
  ClickTwips(about, 6480 + 1575 / 2, 5700 + 555 / 2);  // support mail
  ASSERT_TRUE(WaitFor([&] { return program.Opened().size() == 3; }));
  ClickTwips(about, 90 + 915 / 2, 120 + 6135 / 2);  // the banner
  ASSERT_TRUE(WaitFor([&] { return program.Opened().size() == 4; }));
  const QString version = KernelVersion();
  EXPECT_EQ(program.Opened()[1],
            QString("https://www.vostrand.example/?find_update&app=namvoro!&ver=") +
                kVersionString + "&win=" + version);
  EXPECT_EQ(program.Opened()[2],
            "mailto:support@vostrand.example?subject=Ihre%20Software%20Namvoro!%20(V3.0)%20unter%20"
            "Linux%20" +
                version);
  EXPECT_EQ(program.Opened()[3], "https://www.vostrand.example");

  // The about dialog outlives the main window and ends the program when it closes. The
  // dialog still answers a click that came after "&Ende": the program did not end at it.
  program.ClickButton(4);
  EXPECT_TRUE(WaitFor([&] {
    return !TheDesktop().Windows(QStringLiteral("^Namvoro!$")).contains(program.MainWindow());
  })) << "the main window stays at \"&Ende\"";
  ClickTwips(about, 90 + 915 / 2, 120 + 6135 / 2);  // the banner
  ASSERT_TRUE(WaitFor([&] { return program.Opened().size() == 5; }))
      << "the about dialog no longer answers";
  EXPECT_EQ(program.Opened()[4], "https://www.vostrand.example");
  EXPECT_TRUE(program.Running());
  ClickTwips(about, 8190 + 1125 / 2, 5700 + 555 / 2);  // "&Fenster schliessen"
  EXPECT_TRUE(WaitFor([&] { return !program.Running(); }));
}

TEST(InstalledProgram, FindsItsHelpAndComesWithDesktopEntryAndIcon) {
  testing::TempDir prefix;
  const QString root = QString::fromStdString(prefix.Path());
  int code = 1;
  TheDesktop().Run(QStringLiteral(NAMVORO_CMAKE),
                   {"--install", QStringLiteral(NAMVORO_BUILD_DIR), "--prefix", root}, &code);
  ASSERT_EQ(code, 0);
  // One application id names the desktop entry, the metainfo file and the icon.
  const QString id = QString::fromUtf8(kAppId);
  QFile entry(root + "/share/applications/" + id + ".desktop");
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString desktop_entry = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(desktop_entry.contains("\nName=Namvoro!\n"));
  EXPECT_TRUE(desktop_entry.contains("\nExec=namvoro"));
  EXPECT_TRUE(desktop_entry.contains("\nIcon=" + id + "\n"));
  EXPECT_TRUE(QFile::exists(root + "/share/metainfo/" + id + ".metainfo.xml"));
  EXPECT_TRUE(QFile::exists(root + "/share/icons/hicolor/scalable/apps/" + id + ".svg"));
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString png =
        QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png").arg(root).arg(size).arg(id);
    EXPECT_EQ(QImage(png).size(), QSize(size, size)) << png.toStdString();
  }
  EXPECT_TRUE(QFile::exists(root + "/share/man/man1/namvoro.1.gz"));
  EXPECT_TRUE(QFile::exists(root + "/share/man/de/man1/namvoro.1.gz"));

  Program program(root + "/bin/namvoro");
  program.Start();
  program.ClickButton(1);
  ASSERT_TRUE(WaitFor([&] { return program.Opened().size() == 1; }));
  EXPECT_EQ(program.Opened()[0],
            "file://" + QDir(root).canonicalPath() + "/share/namvoro/hilfe/index.htm");
  EXPECT_EQ(program.End(), 0);

  // "Open with": a desktop launcher starts the program from its entry with the chosen files,
  // which are taken like a drop.
  testing::TempDir chosen;
  chosen.MakeFile("Auswahl/b.txt");
  chosen.MakeFile("Auswahl/a.txt");
  chosen.MakeFile("c.txt");
  const QString c = QString::fromStdString(chosen.Path());
  Program launcher(QStringLiteral("gio"));
  launcher.SetEnv("PATH", root + "/bin:" + qEnvironmentVariable("PATH"));
  TheDesktop().SetClipboard("vorher");
  launcher.Start({"launch", entry.fileName(), c + "/Auswahl", c + "/c.txt"});
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == "a.txt\r\nb.txt\r\nc.txt\r\n"; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  // The launcher has ended; the program it started ends with "&Ende".
  launcher.ClickButton(4);
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Windows(QStringLiteral("^Namvoro!$")).isEmpty(); }));
}

}  // namespace
}  // namespace namvoro::e2e
