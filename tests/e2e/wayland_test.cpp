// The program in a Wayland session: a real compositor (weston, headless) with Qt's Wayland
// platform installed. Where an X server is there too, the program runs as an X client and
// keeps its place and "Immer oben"; on Wayland alone it leaves the stored place as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

// "Immer oben" chosen; the rest as by default.
constexpr const char* kAlwaysOnTop = "01010101001010";

// A headless weston with its desktop shell, for the whole test program.
class Compositor {
 public:
  Compositor() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_.Path()));
    process_.setProcessEnvironment(env);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"),
                    QStringLiteral("--socket=wayland-e2e"), QStringLiteral("--idle-time=0"),
                    QStringLiteral("--log=") + QString::fromStdString(runtime_.Path()) +
                        QStringLiteral("/weston.log")});
    if (!process_.waitForStarted()) throw std::runtime_error("weston does not start");
    if (!WaitFor([this] { return QFileInfo::exists(Socket()); })) {
      throw std::runtime_error("weston opens no socket");
    }
  }
  ~Compositor() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  QString Socket() const { return QString::fromStdString(runtime_.Path()) + "/wayland-e2e"; }

 private:
  testing::TempDir runtime_;
  QProcess process_;
};

Compositor& TheCompositor() {
  static Compositor compositor;
  return compositor;
}

// The program started as a Wayland session starts it, with or without an X server beside
// the compositor; what it says to the compositor goes to a log.
//
// Only here does the program load Mesa's EGL. What Mesa keeps, LeakSanitizer can only tell
// by the vendor library deeper in the allocation's stack, which fast unwinding cuts off; the
// full unwinding that finds it costs the rest of the sanitizer tests several times their
// time, so only the program in this session pays for it. Other builds ignore the option.
class SessionLauncher {
 public:
  explicit SessionLauncher(bool with_x) {
    QFile script(File());
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\n%1export WAYLAND_DISPLAY='%2' XDG_SESSION_TYPE=wayland "
                                "WAYLAND_DEBUG=client\n"
                                "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                "fast_unwind_on_malloc=0\"\nexec '%3' 2>'%4'\n")
                     .arg(with_x ? QString() : QStringLiteral("unset DISPLAY\n"),
                          TheCompositor().Socket(), QStringLiteral(NAMVORO_PROGRAM), Log())
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString File() const { return QString::fromStdString(dir_.Path()) + "/namvoro-session"; }
  QString Log() const { return QString::fromStdString(dir_.Path()) + "/wayland.log"; }
  QByteArray WaylandTalk() const {
    QFile log(Log());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
  }

 private:
  testing::TempDir dir_;
};

TEST(WaylandSession, WithXBesideItTheProgramRunsOnXAtItsPlaceAndOnTop) {
  const SessionLauncher session(true);
  Program program(session.File());
  program.StoreSetting("_Left", "3000");  // 200, 150 pixels
  program.StoreSetting("_Top", "2250");
  program.StoreSetting("Options", kAlwaysOnTop);
  program.Start();
  EXPECT_EQ(TheDesktop().FramePosition(program.MainWindow()), QPoint(200, 150));
  EXPECT_TRUE(WaitFor(
      [&] { return TheDesktop().State(program.MainWindow()).contains("_NET_WM_STATE_ABOVE"); }));
  EXPECT_FALSE(session.WaylandTalk().contains("xdg_toplevel")) << "a window on Wayland";
  EXPECT_EQ(program.End(), 0);
  EXPECT_EQ(program.Setting("_Left"), "3000");
  EXPECT_EQ(program.Setting("_Top"), "2250");
}

TEST(WaylandSession, OnWaylandAloneTheStoredPlaceStaysAsItWas) {
  for (const char* options : {"01010101000110", kAlwaysOnTop}) {
    SCOPED_TRACE(options);
    const SessionLauncher session(false);
    Program program(session.File());
    program.StoreSetting("_Left", "3000");
    program.StoreSetting("_Top", "2250");
    program.StoreSetting("Options", options);
    const std::string stored = testing::ReadFile(program.SettingsFile().toStdString());
    program.Launch();
    // A window of the program on the compositor, drawn: the program has taken the
    // compositor's first configure and answered it with a picture, so it runs on past its
    // start. With "Immer oben" the window is the message that says the desktop keeps no
    // window on top.
    EXPECT_TRUE(WaitFor([&] {
      const QByteArray talk = session.WaylandTalk();
      const qsizetype titled = talk.indexOf("set_title(\"Namvoro!\")");
      const qsizetype acked = titled < 0 ? -1 : talk.indexOf(".ack_configure(", titled);
      const qsizetype drawn = acked < 0 ? -1 : talk.indexOf(".attach(wl_buffer@", acked);
      return drawn >= 0 && talk.indexOf(".commit()", drawn) >= 0;
    })) << "no window of the program is drawn";
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(testing::ReadFile(program.SettingsFile().toStdString()), stored);
  }
}

}  // namespace
}  // namespace namvoro::e2e
