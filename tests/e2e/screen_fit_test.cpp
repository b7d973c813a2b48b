// Windows of the program open whole on the screen, also beside a main window that the user
// pushed to the screen's edge.
#include <gtest/gtest.h>

#include <QRect>
#include <cstdlib>

#include "tests/e2e/desktop.h"

namespace namvoro::e2e {
namespace {

const QRect kScreen(0, 0, 1280, 1024);  // the test desktop's, without panels

// With no stored place the window opens in the middle of the screen, its frame with it: not
// half a title bar too low.
TEST(ScreenFit, AtTheFirstStartTheFramedWindowIsCentred) {
  Program program;
  program.Start();
  const QString main_window = program.MainWindow();
  ASSERT_TRUE(TheDesktop().WaitForFrame(main_window));
  QRect frame;
  const auto centred = [&] {
    frame = TheDesktop().FrameGeometry(main_window);
    return std::abs(2 * frame.x() + frame.width() - kScreen.width()) <= 1 &&
           std::abs(2 * frame.y() + frame.height() - kScreen.height()) <= 2;
  };
  EXPECT_TRUE(WaitFor(centred)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                << frame.height();
  EXPECT_EQ(program.Terminate(), 0);
}

TEST(ScreenFit, DialogsAndMessagesBesideAWindowAtTheScreenEdgeOpenWholeOnTheScreen) {
  Program program;
  // Bottom right: the corner is on the screen, most of the window is not.
  program.StoreSetting("_Left", QString::number(1260 * 15));
  program.StoreSetting("_Top", QString::number(1000 * 15));
  program.Start();
  const QString main_window = program.MainWindow();
  EXPECT_EQ(TheDesktop().FramePosition(main_window), QPoint(1260, 1000));

  // The buttons lie off the screen: the keyboard reaches them. "&Optionen" has the focus.
  TheDesktop().Key(main_window, QStringLiteral("Return"));
  const QString options = TheDesktop().WaitForWindow(QStringLiteral("^Namvoro! Optionen$"));
  ASSERT_FALSE(options.isEmpty());
  const QRect dialog = TheDesktop().FrameGeometry(options);
  EXPECT_TRUE(kScreen.contains(dialog))
      << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x" << dialog.height();
  // Moved only as far as needed: flush with the right and bottom edges.
  EXPECT_EQ(dialog.right(), kScreen.right());
  EXPECT_EQ(dialog.bottom(), kScreen.bottom());
  ASSERT_TRUE(TheDesktop().Close(options));

  // A message box (text pasted instead of files).
  TheDesktop().SetClipboard("kein Dateiname");
  TheDesktop().Key(main_window, QStringLiteral("ctrl+v"));
  ASSERT_TRUE(WaitFor([&] { return program.MessageBox().has_value(); }));
  ASSERT_TRUE(TheDesktop().WaitForFrame(*program.MessageBox()))
      << "the window manager does not frame the message box";
  const QRect box = TheDesktop().FrameGeometry(*program.MessageBox());
  EXPECT_TRUE(kScreen.contains(box))
      << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
  EXPECT_TRUE(program.AnswerMessageBox());
  EXPECT_EQ(program.Terminate(), 0);  // "&Ende" lies off the screen
}

}  // namespace
}  // namespace namvoro::e2e
