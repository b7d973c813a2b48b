// Items of the trash, of "Recent" and of an sftp share, dropped for real as a file manager
// drags them: a private session bus with GVfs's daemons and its FUSE view, and an OpenSSH
// server of this machine on a free port. Nothing of the user's home, trash or session is
// touched: the home, the data and the runtime folder are the test's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

constexpr const char* kFullPathsInDropOrder = "10100011000110";
constexpr const char* kFullPathsSorted = "01100011000110";

QString UserName() {
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString();
}

// A port of the loopback interface that no one listens on now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text);
}

// A desktop session of its own: home, data and runtime folder in a temporary folder, a
// session bus that starts GVfs's daemons as a desktop's does, and the program under test in
// it. Ends the bus, and with it GVfs, however the test ends.
class PlacesForReal : public ::testing::Test {
 protected:
  PlacesForReal()
      : root_(QString::fromStdString(dir_.Path())),
        home_(QString::fromStdString(dir_.MakeDir("home"))),
        data_(QString::fromStdString(dir_.MakeDir("data"))),
        runtime_(QString::fromStdString(dir_.MakeDir("run"))) {
    ::chmod(runtime_.toLocal8Bit().constData(), 0700);
  }

  void SetUp() override {
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) GTEST_SKIP() << "/dev/fuse cannot be opened: no FUSE file system here";
    ::close(fuse);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("HOME"), home_);
    env_.insert(QStringLiteral("XDG_DATA_HOME"), data_);
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), BusAddress());
    // No disks, cameras or phones of this machine: only what the test mounts.
    env_.insert(QStringLiteral("GIO_USE_VOLUME_MONITOR"), QStringLiteral("unix"));
    env_.insert(QStringLiteral("PATH"), ToolsFolder() + ":" + env_.value(QStringLiteral("PATH")));
    bus_.setProcessEnvironment(env_);
    bus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--address=") + BusAddress()});
    ASSERT_TRUE(bus_.waitForStarted()) << "dbus-daemon does not start";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(runtime_ + "/bus"); }))
        << "the session bus does not listen";
  }

  ~PlacesForReal() override {
    for (const QString& uri : mounted_) Gio({QStringLiteral("mount"), QStringLiteral("-u"), uri});
    if (bus_.state() != QProcess::NotRunning) {
      bus_.terminate();
      if (!bus_.waitForFinished(5000)) {
        bus_.kill();
        bus_.waitForFinished(5000);
      }
    }
    // Without its bus GVfs ends, and its FUSE view goes with it.
    const QString view = FuseView();
    if (!WaitFor([&] { return !Mounted(view); }, 5000)) {
      QProcess::execute(QStringLiteral("fusermount3"),
                        {QStringLiteral("-u"), QStringLiteral("-z"), view});
    }
    if (sshd_.state() != QProcess::NotRunning) {
      sshd_.kill();
      sshd_.waitForFinished(5000);
    }
  }

  QString BusAddress() const { return QStringLiteral("unix:path=") + runtime_ + "/bus"; }
  QString FuseView() const { return runtime_ + "/gvfs"; }
  QString ToolsFolder() const { return root_ + "/bin"; }

  static bool Mounted(const QString& path) {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(" " + path.toUtf8() + " ");
  }

  // Runs the desktop's `gio` tool in the session; its standard output, or nothing when it
  // failed (what it said is then in the test's output).
  std::optional<QByteArray> Gio(const QStringList& args) {
    QProcess gio;
    gio.setProcessEnvironment(env_);
    gio.start(QStringLiteral("gio"), args);
    if (!gio.waitForFinished(30000)) {
      gio.kill();
      gio.waitForFinished(5000);
      ADD_FAILURE() << "gio " << args.join(' ').toStdString() << " does not end";
      return std::nullopt;
    }
    if (gio.exitStatus() != QProcess::NormalExit || gio.exitCode() != 0) {
      ADD_FAILURE() << "gio " << args.join(' ').toStdString() << ": "
                    << gio.readAllStandardError().toStdString();
      return std::nullopt;
    }
    return gio.readAllStandardOutput();
  }

  // The program under test in this session.
  void StartProgram(Program& program, const char* options) {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                             "GIO_USE_VOLUME_MONITOR"}) {
      program.SetEnv(QString::fromLatin1(name), env_.value(QString::fromLatin1(name)));
    }
    program.StoreSetting(QStringLiteral("Options"), QString::fromLatin1(options));
    program.Start();
  }

  // Drags `args` (paths, or "--uri" and a URI) onto the program; the clipboard's text
  // afterwards, once it changed.
  QByteArray DropAndRead(const Program& program, const QStringList& args) {
    TheDesktop().SetClipboard("vorher");
    DragToPicture(program, args);
    WaitFor([] { return TheDesktop().Clipboard() != QByteArray("vorher"); });
    return TheDesktop().Clipboard().value_or("(none)");
  }

  // An OpenSSH server on a free port of the loopback interface that lets this user in with
  // a key of the test's own, and an `ssh` for GVfs's sftp backend that uses that key and a
  // known-hosts file of the test's own, so that nothing asks and nothing of the user's own
  // ssh configuration is read or written. The port.
  int StartSshServer() {
    const QString keys = root_;
    for (const QString& key : {QStringLiteral("/host_key"), QStringLiteral("/user_key")}) {
      if (QProcess::execute(QStringLiteral("ssh-keygen"),
                            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                             QStringLiteral("-N"), QString(), QStringLiteral("-f"), keys + key}) !=
          0) {
        ADD_FAILURE() << "ssh-keygen fails";
        return 0;
      }
    }
    QDir().mkpath(ToolsFolder());
    const QString ssh = ToolsFolder() + "/ssh";
    WriteText(ssh,
              ("#!/bin/sh\nexec /usr/bin/ssh -F '" + root_ + "/ssh_config' \"$@\"\n").toUtf8());
    QFile::setPermissions(ssh, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteText(root_ + "/ssh_config",
              ("IdentityFile " + keys + "/user_key\nIdentitiesOnly yes\n" + "UserKnownHostsFile " +
               root_ + "/known_hosts\n" + "StrictHostKeyChecking no\nBatchMode yes\n")
                  .toUtf8());
    // sshd run by root wants its privilege separation folder, which the system makes at boot.
    if (::geteuid() == 0) QDir().mkpath(QStringLiteral("/run/sshd"));
    // Another program may take the port between the look and the start: then another one.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int port = FreePort();
      WriteText(root_ + "/sshd_config",
                ("Port " + QString::number(port) + "\nListenAddress 127.0.0.1\nHostKey " + keys +
                 "/host_key\nAuthorizedKeysFile " + keys +
                 "/user_key.pub\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                 "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                 "PidFile none\nSubsystem sftp internal-sftp\n")
                    .toUtf8());
      sshd_.setProcessChannelMode(QProcess::ForwardedChannels);
      sshd_.start(QStringLiteral("/usr/sbin/sshd"), {QStringLiteral("-D"), QStringLiteral("-e"),
                                                     QStringLiteral("-f"), root_ + "/sshd_config"});
      if (!sshd_.waitForStarted()) break;
      if (WaitFor([&] { return Listening(port) || sshd_.state() == QProcess::NotRunning; }) &&
          sshd_.state() != QProcess::NotRunning) {
        return port;
      }
      sshd_.waitForFinished(5000);
    }
    ADD_FAILURE() << "the OpenSSH server does not start";
    return 0;
  }

  testing::TempDir dir_;
  const QString root_;
  const QString home_;
  const QString data_;
  const QString runtime_;
  QProcessEnvironment env_;
  QProcess bus_;
  QProcess sshd_;
  QStringList mounted_;
};

// Two files of one name trashed one after the other (the trash renames the second) and a
// folder: each is listed where it was, the folder with its contents.
TEST_F(PlacesForReal, TrashedItemsAreListedWhereTheyWere) {
  const QString letter = QString::fromStdString(dir_.MakeFile("home/Briefe/Brief.txt", "1"));
  ASSERT_TRUE(Gio({QStringLiteral("trash"), letter}));
  dir_.MakeFile("home/Briefe/Brief.txt", "2");
  ASSERT_TRUE(Gio({QStringLiteral("trash"), letter}));
  dir_.MakeFile("home/Alt/x.txt");
  ASSERT_TRUE(Gio({QStringLiteral("trash"), home_ + "/Alt"}));
  const QStringList trashed =
      QDir(data_ + "/Trash/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_EQ(trashed.size(), 3) << trashed.join(' ').toStdString();

  Program program;
  StartProgram(program, kFullPathsInDropOrder);
  QStringList uris;
  for (const QString& name : trashed) uris << QStringLiteral("--uri") << "trash:///" + name;
  // QDir's order by name: "Alt", "Brief.2.txt", "Brief.txt".
  EXPECT_EQ(
      DropAndRead(program, uris),
      (home_ + "/Alt\r\n" + home_ + "/Alt/x.txt\r\n" + letter + "\r\n" + letter + "\r\n").toUtf8());
  EXPECT_FALSE(program.MessageBox().has_value());
  EXPECT_EQ(program.End(), 0);
}

// A file used lately, as every GTK program records it: in recently-used.xbel.
TEST_F(PlacesForReal, ARecentItemIsListedByItsPath) {
  const QString note = QString::fromStdString(dir_.MakeFile("home/Notiz.txt", "n"));
  WriteText(data_ + "/recently-used.xbel",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xbel version=\"1.0\" "
            "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
            "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <bookmark href=\"file://" +
                note.toUtf8() +
                "\" added=\"2026-03-14T09:30:00Z\" modified=\"2026-03-14T09:30:00Z\" "
                "visited=\"2026-03-14T09:30:00Z\">\n"
                "    <info><metadata owner=\"http://freedesktop.org\">\n"
                "      <mime:mime-type type=\"text/plain\"/>\n"
                "      <bookmark:applications><bookmark:application name=\"editor\" "
                "exec=\"&apos;editor %u&apos;\" modified=\"2026-03-14T09:30:00Z\" "
                "count=\"1\"/></bookmark:applications>\n"
                "    </metadata></info>\n"
                "  </bookmark>\n"
                "</xbel>\n");
  const std::optional<QByteArray> listed =
      Gio({QStringLiteral("list"), QStringLiteral("recent:///")});
  ASSERT_TRUE(listed.has_value());
  const QList<QByteArray> names = listed->trimmed().split('\n');
  ASSERT_EQ(names.size(), 1) << listed->toStdString();
  const QString item = QStringLiteral("recent:///") + QString::fromUtf8(names[0].split('\t')[0]);

  Program program;
  StartProgram(program, kFullPathsInDropOrder);
  EXPECT_EQ(DropAndRead(program, {QStringLiteral("--uri"), item}), (note + "\r\n").toUtf8());
  EXPECT_FALSE(program.MessageBox().has_value());
  EXPECT_EQ(program.End(), 0);
}

// A folder on a share mounted through GVfs gives the names of the same folder read locally,
// each shown on the share: dropped as its URL, dropped as the path in GVfs's FUSE view (as a
// file manager's "%F" passes it), and named to --print. Once the share is unmounted, its
// URL is named as an item that is not in the file system.
TEST_F(PlacesForReal, AShareFolderIsListedAsOnTheShare) {
  dir_.MakeFile("share/Album/01 Anfang.flac", "1");
  dir_.MakeFile("share/Album/02 Grüße.flac", "2");
  dir_.MakeFile("share/Album/CD2/03.flac", "3");
  const QString album = root_ + "/share/Album";
  const int port = StartSshServer();
  ASSERT_NE(port, 0);
  const QString user = UserName();
  const QString share = "sftp://" + user + "@localhost:" + QString::number(port);
  mounted_ << share + "/";
  ASSERT_TRUE(Gio({QStringLiteral("mount"), share + "/"}));
  const QString view =
      FuseView() + "/sftp:host=localhost,port=" + QString::number(port) + ",user=" + user;
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(view + album); }))
      << "GVfs's FUSE view of the share does not show " << (view + album).toStdString();

  Program program;
  StartProgram(program, kFullPathsSorted);
  const QByteArray local = DropAndRead(program, {album});
  ASSERT_EQ(local.count("\r\n"), 5) << local.toStdString();
  const QByteArray on_share = QByteArray(local).replace(album.toUtf8(), (share + album).toUtf8());
  EXPECT_EQ(DropAndRead(program, {QStringLiteral("--uri"), share + album}), on_share);
  EXPECT_EQ(DropAndRead(program, {view + album}), on_share);
  EXPECT_FALSE(program.MessageBox().has_value());

  QProcess print;
  QProcessEnvironment print_env = env_;
  print_env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                   QString::fromStdString(program.Config().Path()));
  print.setProcessEnvironment(print_env);
  const auto printed = [&](const QString& path) {
    print.start(QStringLiteral(NAMVORO_PROGRAM), {QStringLiteral("--print"), path});
    EXPECT_TRUE(print.waitForFinished(30000));
    EXPECT_EQ(print.exitCode(), 0) << print.readAllStandardError().toStdString();
    return print.readAllStandardOutput();
  };
  const QByteArray printed_local = printed(album);
  ASSERT_FALSE(printed_local.isEmpty());
  EXPECT_EQ(printed(view + album),
            QByteArray(printed_local).replace(album.toUtf8(), (share + album).toUtf8()));

  ASSERT_TRUE(Gio({QStringLiteral("mount"), QStringLiteral("-u"), share + "/"}));
  mounted_.clear();
  TheDesktop().SetClipboard("vorher");
  DragToPicture(program, {QStringLiteral("--uri"), share + album});
  const std::optional<QString> message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(
      message->contains("liegt nicht im Dateisystem (Papierkorb, Netzwerk): " + share + album))
      << message->toStdString();
  program.AnswerMessageBox();
  EXPECT_EQ(program.End(), 0);
}

}  // namespace
}  // namespace namvoro::e2e
