// The options dialog, the window's place and its stacking, clicked for real and checked
// across a restart.
#include <gtest/gtest.h>

#include <QPoint>

#include "options/option_table.h"
#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

// A twip is 1/1440 inch, so at 96 dots per inch one pixel is 1440 / 96 = 15 twips; every twip
// position from the option table is divided by this to get pixels.
constexpr double kTwipsPerPixel = 15;  // Xvfb's 96 dots per inch

// Clicks option button `index` of the options dialog where the user sees it.
void ClickOption(const QString& dialog, int index) {
  // Option places are relative to their frame, so the frame's place is added to reach dialog
  // coordinates.
  const auto& opt = kOpts[static_cast<std::size_t>(index)];
  const auto& frame = kFrames[static_cast<std::size_t>(opt.frame)];
  // The click lands 7 pixels right of the option's left edge and halfway down its height.
  TheDesktop().Click(
      dialog, static_cast<int>((frame.place.left + opt.place.left) / kTwipsPerPixel) + 7,
      static_cast<int>((frame.place.top + opt.place.top + opt.place.height / 2) / kTwipsPerPixel));
}

QString OpenOptions(const Program& program) {
  program.ClickButton(0);
  return TheDesktop().WaitForWindow(QStringLiteral("^Namvoro! Optionen$"));
}

void CloseOptions(const QString& dialog) {
  EXPECT_TRUE(TheDesktop().Close(dialog));
}

bool Above(const QString& window) {
  return TheDesktop().State(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

TEST(OptionsForReal, ChoicesAndPlaceSurviveARestart) {
  testing::TempDir files;
  files.MakeFile("Akte.txt");
  Program program;
  program.Start();
  EXPECT_FALSE(Above(program.MainWindow()));

  QString dialog = OpenOptions(program);
  ASSERT_FALSE(dialog.isEmpty());
  // No choice is stored yet: either no settings file exists or it has no Options entry.
  EXPECT_TRUE(program.SettingsFile().isEmpty() || program.Setting("Options").isEmpty());
  ClickOption(dialog, kNoSort);
  ClickOption(dialog, kUpperCase);
  ClickOption(dialog, kAlwaysOnTop);
  EXPECT_TRUE(WaitFor([&] { return Above(program.MainWindow()); }));
  CloseOptions(dialog);
  EXPECT_EQ(program.Setting("Options"), "10010100101010");

  ASSERT_TRUE(TheDesktop().MoveWindow(program.MainWindow(), QPoint(200, 150)))
      << "the main window does not move";
  const QPoint corner = TheDesktop().FramePosition(program.MainWindow());
  EXPECT_EQ(program.End(), 0);
  // The place is stored in twips, pixels times 15: a frame corner at x 203 is stored as 3045.
  EXPECT_EQ(program.Setting("_Left").toInt(), corner.x() * kTwipsPerPixel);
  EXPECT_EQ(program.Setting("_Top").toInt(), corner.y() * kTwipsPerPixel);

  program.Start();
  // The restart reads the stored place and the stored always-on-top choice back.
  EXPECT_EQ(TheDesktop().FramePosition(program.MainWindow()), corner);
  EXPECT_TRUE(Above(program.MainWindow()));
  TheDesktop().SetClipboard("vorher");
  DragToPicture(program, {QString::fromStdString(files.Path()) + "/Akte.txt"});
  // The stored upper-case choice shows in the dropped name.
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == "AKTE.TXT\r\n"; }));

  dialog = OpenOptions(program);
  ASSERT_FALSE(dialog.isEmpty());
  EXPECT_TRUE(WaitFor([&] { return Above(dialog); }));  // it joins the main window on top
  ClickOption(dialog, kNormalStacking);
  // Normal stacking takes the main window off the top, while the dialog stays above.
  EXPECT_TRUE(WaitFor([&] { return !Above(program.MainWindow()); }));
  EXPECT_TRUE(Above(dialog));
  CloseOptions(dialog);
  EXPECT_EQ(TheDesktop().FramePosition(program.MainWindow()), corner);
  EXPECT_EQ(program.Setting("Options"), "10010100100110");
  EXPECT_EQ(program.End(), 0);
}

}  // namespace
}  // namespace namvoro::e2e
