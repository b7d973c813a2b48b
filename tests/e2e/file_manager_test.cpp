// "Namen mit Namvoro! kopieren" in the file managers' context menus, installed as a user gets
// it: chosen in real Thunar and Nemo, asked of the Nautilus extension through Nautilus's
// extension interface, the other entries read as their file managers read them; and no entry
// makes the program a default application.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <csignal>

#include "program/version.h"
#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

const QString kCaption = QString::fromUtf8("Namen mit Namvoro! kopieren");

// Installs the build below a temporary prefix, as `cmake --install` does for the package.
QString Install(const testing::TempDir& prefix) {
  const QString root = QString::fromStdString(prefix.Path());
  int code = 1;
  TheDesktop().Run(QStringLiteral(NAMVORO_CMAKE),
                   {"--install", QStringLiteral(NAMVORO_BUILD_DIR), "--prefix", root}, &code);
  EXPECT_EQ(code, 0);
  return root;
}

// A session of a user who installed the program below `root`: its command on the PATH, its
// data files first among the data folders, and folders of their own for the settings, data
// and caches that the programs of the session write.
class Session {
 public:
  explicit Session(const QString& root) : root_(root) {}

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = TheDesktop().Environment();
    env.insert("PATH", root_ + "/bin:" + env.value("PATH"));
    env.insert("XDG_DATA_DIRS", root_ + "/share:/usr/share");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config_.Path()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data_.Path()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(cache_.Path()));
    return env;
  }

  // Runs `program` to its end; its standard output, and its exit code in `code`.
  QByteArray Run(const QString& program, const QStringList& args, int* code,
                 const QProcessEnvironment& env) const {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(60000);
    *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    error_ = process.readAllStandardError();
    return process.readAllStandardOutput();
  }
  QByteArray Run(const QString& program, const QStringList& args, int* code) const {
    return Run(program, args, code, Environment());
  }
  const QByteArray& Error() const { return error_; }

 private:
  QString root_;
  testing::TempDir config_, data_, cache_;
  mutable QByteArray error_;
};

// The program's main window, started by someone else, once it has come.
QString WaitForProgram(int timeout_ms) {
  QString window;
  WaitFor(
      [&] {
        const QStringList windows = TheDesktop().Windows(QStringLiteral("^Namvoro!$"));
        if (!windows.isEmpty()) window = windows.first();
        return !window.isEmpty();
      },
      timeout_ms);
  return window;
}

// Closes the program's window as a user does, and waits until it is gone; ends the program
// when its window stays, so that no test leaves it running.
bool CloseProgram(const QString& window) {
  const int pid =
      TheDesktop().Run(QStringLiteral("xdotool"), {"getwindowpid", window}).trimmed().toInt();
  TheDesktop().WaitForFrame(window);
  if (TheDesktop().Close(window)) return true;
  if (pid > 0) ::kill(pid, SIGTERM);
  return false;
}

QString FileUri(const QString& path) {
  return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A file with a blank in its name and a folder, selected together.
class Selection {
 public:
  Selection() {
    tree_.MakeFile("Auswahl/a b.txt");
    tree_.MakeFile("Auswahl/Ordner/x.txt");
  }
  QString Folder() const { return QString::fromStdString(tree_.Path()) + "/Auswahl"; }
  // The list the program makes of them with its default options.
  static constexpr const char* kList = "a b.txt\r\nx.txt\r\n";

 private:
  testing::TempDir tree_;
};

struct MenuRow {
  const char* file_manager;
  const char* entries[2];  // below the folder that is opened
  const char* list;        // what the clipboard holds afterwards
};

void PrintTo(const MenuRow& row, std::ostream* os) {
  *os << row.file_manager;
}

class FileManagerMenu : public ::testing::TestWithParam<MenuRow> {};

// The file manager opens a folder; everything in it is selected and the entry chosen from
// the selection's context menu, by a script that acts as the user (file_manager_menu.py).
TEST_P(FileManagerMenu, StartsTheProgramWithTheSelection) {
  testing::TempDir prefix;
  const QString root = Install(prefix);
  const Session session(root);
  testing::TempDir tree;
  for (const char* entry : GetParam().entries) tree.MakeFile(std::string("Auswahl/") + entry);
  TheDesktop().SetClipboard("vorher");

  QProcess user;
  user.setProcessEnvironment(session.Environment());
  user.setProcessChannelMode(QProcess::ForwardedChannels);
  user.start(QStringLiteral("dbus-run-session"),
             {"--", "/usr/bin/python3", QStringLiteral(NAMVORO_FILE_MANAGER_MENU),
              GetParam().file_manager, QString::fromStdString(tree.Path()) + "/Auswahl", kCaption});
  const QString window = WaitForProgram(90000);
  EXPECT_FALSE(window.isEmpty()) << "the program does not start";
  if (!window.isEmpty()) {
    EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == GetParam().list; }))
        << TheDesktop().Clipboard().value_or("(none)").constData();
    EXPECT_TRUE(CloseProgram(window));
  }
  // The script ends the file manager once the program has gone, or gives up in time.
  ASSERT_TRUE(user.waitForFinished(240000));
  EXPECT_EQ(user.exitCode(), 0);
}

// Each selection holds a file and a folder. Thunar starts a program of "Senden an" once for
// the files and once more for each folder: the starts give one list all the same.
INSTANTIATE_TEST_SUITE_P(
    ThunarAndNemo, FileManagerMenu,
    ::testing::Values(MenuRow{"thunar", {"a b.txt", "Ordner/x.txt"}, "a b.txt\r\nx.txt\r\n"},
                      MenuRow{"nemo", {"a b.txt", "Ordner/x.txt"}, "a b.txt\r\nx.txt\r\n"}),
    [](const ::testing::TestParamInfo<MenuRow>& info) {
      return std::string(info.param.file_manager);
    });

TEST(NautilusExtension, StartsTheProgramWithTheLocalPathsAlone) {
  testing::TempDir prefix;
  const QString root = Install(prefix);
  const Session session(root);
  const Selection selection;
  const QStringList extension = {QStringLiteral(NAMVORO_FILE_MANAGER_ENTRIES), "nautilus", root};
  const QString remote = QStringLiteral("sftp://host.example/daten/c.txt");
  TheDesktop().SetClipboard("vorher");

  // A remote item beside the local ones is left out.
  int code = 1;
  const QByteArray items =
      session.Run("/usr/bin/python3",
                  extension + QStringList{FileUri(selection.Folder() + "/a b.txt"),
                                          FileUri(selection.Folder() + "/Ordner"), remote},
                  &code);
  EXPECT_EQ(code, 0) << session.Error().constData();
  EXPECT_EQ(QString::fromUtf8(items), kCaption + "\n");
  const QString window = WaitForProgram(20000);
  ASSERT_FALSE(window.isEmpty()) << "the extension does not start the program";
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == Selection::kList; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  EXPECT_TRUE(CloseProgram(window));

  // Nothing local, no entry.
  EXPECT_EQ(session.Run("/usr/bin/python3", extension + QStringList{remote}, &code), "");
  EXPECT_EQ(code, 0) << session.Error().constData();

  // Without the program the entry does nothing: no exception reaches Nautilus.
  QProcessEnvironment without = session.Environment();
  without.insert("PATH", "/nonexistent");
  EXPECT_EQ(QString::fromUtf8(session.Run(
                "/usr/bin/python3",
                extension + QStringList{FileUri(selection.Folder() + "/a b.txt")}, &code, without)),
            kCaption + "\n");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(session.Error().startsWith("namvoro: ")) << session.Error().constData();
  EXPECT_FALSE(session.Error().contains("Traceback")) << session.Error().constData();
}

// The entries of the file managers that the tests do not run, and the keys the run ones
// depend on, read with GLib's key file parser (file_manager_entries.py); the Thunar entry,
// a desktop entry, also through desktop-file-validate. The service menu and the
// file-manager action are not desktop entries of a type the validator knows (Service,
// Action), so it would refuse them whatever they hold.
TEST(FileManagerEntries, HoldTheKeysTheirFileManagersRequire) {
  testing::TempDir prefix;
  const QString root = Install(prefix);
  const Session session(root);
  int code = 1;
  const QByteArray faults =
      session.Run("/usr/bin/python3",
                  {QStringLiteral(NAMVORO_FILE_MANAGER_ENTRIES), "keys", root, kCaption}, &code);
  EXPECT_EQ(code, 0) << faults.constData() << session.Error().constData();
  const QString sendto = root + "/share/Thunar/sendto/" + kAppId + ".desktop";
  const QByteArray report = session.Run("desktop-file-validate", {sendto}, &code);
  EXPECT_EQ(code, 0) << report.constData();
  EXPECT_EQ(report, "");
  // The help names the entry as the menus show it.
  const QByteArray help = session.Run(root + "/bin/namvoro", {"--help"}, &code);
  EXPECT_TRUE(help.contains(kCaption.toUtf8())) << help.constData();
}

// Without a choice of the user, GIO and xdg-mime take the first desktop entry that names a
// type, and the program's id sorts before those of the usual file managers: an entry that
// named a type would make the program its default. The installation leaves every answer
// as it was.
TEST(FileManagerEntries, MakeTheProgramNoDefaultApplication) {
  testing::TempDir prefix;
  const QString root = Install(prefix);
  const Session session(root);
  QProcessEnvironment before = session.Environment();
  before.insert("XDG_DATA_DIRS", "/usr/share");
  before.remove("XDG_CURRENT_DESKTOP");
  QProcessEnvironment after = session.Environment();
  after.remove("XDG_CURRENT_DESKTOP");
  // What the package's trigger runs over share/applications.
  const QString applications = root + "/share/applications";
  int code = 1;
  session.Run("update-desktop-database", {applications}, &code, after);
  ASSERT_EQ(code, 0) << session.Error().constData();
  EXPECT_EQ(QDir(applications).entryList(QDir::Files),
            QStringList({QString::fromUtf8(kAppId) + ".desktop", "mimeinfo.cache"}));

  for (const char* type : {"inode/directory", "application/octet-stream", "text/plain"}) {
    for (const QStringList& query :
         {QStringList{"xdg-mime", "query", "default", type}, QStringList{"gio", "mime", type}}) {
      const QByteArray was = session.Run(query[0], query.mid(1), &code, before);
      const QByteArray is = session.Run(query[0], query.mid(1), &code, after);
      EXPECT_EQ(is, was) << query.join(' ').toStdString();
      EXPECT_FALSE(is.contains(kAppId)) << query.join(' ').toStdString() << ": " << is.constData();
    }
  }
}

}  // namespace
}  // namespace namvoro::e2e
