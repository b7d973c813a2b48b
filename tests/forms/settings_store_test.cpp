// The settings store on real files: what it reads from a damaged file and what it leaves of
// it, how a write that fails shows, settings that cannot be read, two programs writing at the
// same time, and a large file read once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "forms/main_form.h"
#include "forms/program_forms.h"
#include "options/module1.h"
#include "platform/qt_system.h"
#include "tests/support/as_nobody.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

constexpr const char* kApp = "Vostrand Software";
constexpr const char* kSection = "Namvoro!";
constexpr const char* kDefaultOptions = "01010101000110";

// The keys of an INI file as a reader that has never seen it finds them. QSettings keeps
// what it read per file name in the process, so it reads a copy under a new name.
struct Parsed {
  QSettings::Status status;
  std::map<std::string, std::string> values;
};
Parsed Parse(const std::string& path) {
  static int copies = 0;
  const std::string copy = path + ".copy" + std::to_string(++copies) + ".ini";
  std::filesystem::copy_file(path, copy);
  Parsed parsed;
  {
    QSettings settings(QString::fromStdString(copy), QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
      // As the store reads it: a list that an unquoted comma made is the text again.
      parsed.values[key.toStdString()] =
          settings.value(key).toStringList().join(QLatin1Char(',')).toStdString();
    }
    parsed.status = settings.status();
  }
  std::filesystem::remove(copy);
  return parsed;
}

// Runs the settings writer (see settings_writer.cpp) with `config` as the configuration
// folder, as the unprivileged user nobody when asked; returns its exit code and output.
struct WriterResult {
  int exit_code;
  std::vector<std::string> output;  // lines
};
QProcess* StartWriter(const std::string& config, const QStringList& arguments, bool as_nobody) {
  auto* writer = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
  writer->setProcessEnvironment(env);
  if (as_nobody) {
    writer->start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                         NAMVORO_SETTINGS_WRITER} +
                                 arguments);
  } else {
    writer->start(NAMVORO_SETTINGS_WRITER, arguments);
  }
  return writer;
}
WriterResult Finish(QProcess* writer) {
  if (writer->state() != QProcess::NotRunning) {
    EXPECT_TRUE(writer->waitForFinished(30000));
  }
  EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
  WriterResult result{writer->exitCode(), {}};
  std::istringstream lines(writer->readAllStandardOutput().toStdString());
  for (std::string line; std::getline(lines, line);) result.output.push_back(line);
  delete writer;
  return result;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() { Use(config); }
  // The store works below `folder` from now on. Each case takes a folder of its own: QSettings
  // keeps what it read of a file for as long as the file's size and time stay the same.
  void Use(const testing::TempDir& folder) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Path()));
    ini_ = folder.Path() + "/Vostrand Software/Namvoro!.ini";
  }
  const std::string& Ini() const { return ini_; }
  std::string Get(const char* key, const char* default_value) {
    return store.GetSetting(kApp, kSection, key, default_value);
  }

  testing::TempDir config;
  platform::QtSettingsStore store;

 private:
  std::string ini_;
};

// A text short enough for a failure message.
std::string Shown(const std::string& text) {
  return text.size() <= 40 ? text
                           : text.substr(0, 40) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string Garbage(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Reading takes what it can and writes nothing; the first value that a program writes
// rewrites the file as a clean INI: lines that cannot be read are gone then, what could be
// read stays.
TEST_F(SettingsStoreTest, ADamagedFileGivesWhatItCanAndDefaultsForTheRest) {
  const struct {
    const char* name;
    std::string bytes;
    std::string options;  // what "Options" reads as
    std::string top;      // what "_Top" reads as
  } cases[] = {
      {"binary garbage", Garbage(4096), kDefaultOptions, "-1"},
      {"a line of garbage between values",
       "[General]\nOptions=10100011000101\n\x01\xfe\xff\x7f garbage\n_Top=300\n", "10100011000101",
       "300"},
      {"half a key at the end", "[General]\nOptions=10100011000101\n_To", "10100011000101", "-1"},
      {"half a value at the end", "[General]\n_Top=300\nOptions=0101", "0101", "300"},
      {"a quote not closed", "[General]\n_Top=300\nOptions=\"0101", "0101", "300"},
      {"half a section header", "[Gene\nOptions=10100011000101\n_Top=300\n", kDefaultOptions, "-1"},
      {"quotes", "[General]\nOptions=\"10100011000101\"\n_Top=\" 300 \"\n", "10100011000101",
       " 300 "},
      {"escapes", "[General]\nOptions=\\x31\\x30\\x31\\t\\\"\\\\\n", "101\t\"\\", "-1"},
      {"an unquoted comma", "[General]\nOptions=0101,0101\n_Top=2340,5\n", "0101,0101", "2340,5"},
      {"bytes instead of text", "[General]\nOptions=@ByteArray(10100011000101)\n", kDefaultOptions,
       "-1"},
      {"a very long value", "[General]\nOptions=" + std::string(1 << 20, '1') + "\n",
       std::string(1 << 20, '1'), "-1"},
      {"a key twice", "[General]\nOptions=11111111111111\n_Top=300\nOptions=00000000000000\n",
       "00000000000000", "300"},
      {"the keys in another section", "[Andere]\nOptions=10100011000101\n_Top=300\n",
       kDefaultOptions, "-1"},
      {"a byte order mark", "\xef\xbb\xbf[General]\nOptions=10100011000101\n", "10100011000101",
       "-1"},
      {"an empty file", "", kDefaultOptions, "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir folder;
    Use(folder);
    folder.MakeFile("Vostrand Software/Namvoro!.ini", c.bytes);

    const std::string options = Get("Options", kDefaultOptions);
    EXPECT_TRUE(options == c.options) << Shown(options);
    EXPECT_EQ(Get("_Top", "-1"), c.top);
    EXPECT_TRUE(testing::ReadFile(Ini()) == c.bytes) << "reading changed the file";

    // Written by another program, for which, as at a program's first click, the file is new.
    const WriterResult written = Finish(StartWriter(folder.Path(), {"1", "_Left=450"}, false));
    EXPECT_EQ(written.exit_code, 0) << (written.output.empty() ? "" : written.output.back());
    Parsed after = Parse(Ini());
    EXPECT_EQ(after.status, QSettings::NoError);
    EXPECT_EQ(after.values["_Left"], "450");
    if (c.options != kDefaultOptions) {
      EXPECT_TRUE(after.values["Options"] == c.options) << Shown(after.values["Options"]);
    }
    if (c.top != "-1") {
      EXPECT_EQ(after.values["_Top"], c.top);
    }
  }
}

// A write that fails throws, naming the file and why; the file system is left as it was.
// Rows as another user need root to become that user.
TEST_F(SettingsStoreTest, AWriteThatFailsNamesTheFileAndTheReason) {
  const std::string folder = config.Path() + "/Vostrand Software";
  const struct {
    const char* name;
    bool as_nobody;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"the settings file is a folder", false,
       [&] { config.MakeDir("Vostrand Software/Namvoro!.ini"); },
       "Unter diesem Namen gibt es schon ein Verzeichnis."},
      {"the program's folder is a file", false,
       [&] { config.MakeFile("Vostrand Software", "kein Verzeichnis"); },
       "„" + folder + "“ ist eine Datei, kein Verzeichnis."},
      {"the configuration folder is not writable", true, [] {},
       "Zugriff verweigert: keine Schreibberechtigung für „" + config.Path() + "“."},
      {"the program's folder is not writable", true,
       [&] { config.MakeFile("Vostrand Software/Namvoro!.ini", "[General]\n_Top=300\n"); },
       "Zugriff verweigert: keine Schreibberechtigung für „" + folder + "“."},
      {"the same, with a line that cannot be read", true,
       [&] { config.MakeFile("Vostrand Software/Namvoro!.ini", "[General]\nkaputt\n_Top=300\n"); },
       "Zugriff verweigert: keine Schreibberechtigung für „" + folder + "“."},
      {"the file is not writable", true,
       [&] {
         config.MakeFile("Vostrand Software/Namvoro!.ini", "[General]\n_Top=300\n");
         EXPECT_EQ(chown(folder.c_str(), 65534, 65534), 0);
       },
       "Zugriff verweigert: keine Schreibberechtigung für „" + Ini() + "“."},
      {"a FIFO stands where the file belongs", false,
       [&] {
         config.MakeDir("Vostrand Software");
         ASSERT_EQ(mkfifo(Ini().c_str(), 0644), 0);
       },
       "Unter diesem Namen steht keine gewöhnliche Datei."},
  };
  const int left_out = testing::RunRowsAsTheirUser(config.Path(), cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    c.make();
    const auto type = std::filesystem::status(Ini()).type();
    const std::string before = testing::ReadFile(Ini());
    const WriterResult result =
        Finish(StartWriter(config.Path(), {"1", "Options=10100011000101"}, c.as_nobody));
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, (std::vector<std::string>{Ini(), c.reason}));
    EXPECT_EQ(std::filesystem::status(Ini()).type(), type);
    EXPECT_EQ(testing::ReadFile(Ini()), before);
    // Reading gives the defaults, and at once.
    if (type == std::filesystem::file_type::fifo) {
      EXPECT_EQ(Get("Options", kDefaultOptions), kDefaultOptions);
    }
  });
  if (left_out > 0) GTEST_SKIP() << left_out << " rows need root to run as the user nobody";
}

// On a full disk the message says so, as the system does.
TEST_F(SettingsStoreTest, AFullDiskIsNamedAsTheReason) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const std::string disk = config.MakeDir("klein");
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "mounting is not allowed here";
  }
  {
    std::ofstream filler(disk + "/voll");
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const WriterResult result = Finish(StartWriter(disk, {"1", "Options=10100011000101"}, false));
  umount(disk.c_str());
  EXPECT_EQ(result.exit_code, 1);
  ASSERT_EQ(result.output.size(), 2u);
  EXPECT_EQ(result.output[1], "Auf dem Gerät ist kein Speicherplatz mehr verfügbar.");
}

// Two programs whose options are clicked at the same time: every state of the file is a
// whole INI with one of the two option strings, and no key of the other program is lost.
TEST_F(SettingsStoreTest, TwoProgramsWritingAtOnceLeaveAWholeFile) {
  const QString mine = "10100011000101";
  const QString theirs = "01010101000110";
  QProcess* first =
      StartWriter(config.Path(), {"150", "Options=" + mine, "_Top=300", "_Left=450"}, false);
  QProcess* second = StartWriter(config.Path(), {"150", "Options=" + theirs}, false);
  const std::set<std::string> allowed = {"[General]", "Options=" + mine.toStdString(),
                                         "Options=" + theirs.toStdString(), "_Left=450",
                                         "_Top=300"};
  std::set<std::string> keys_written;  // a key, once in the file, stays there
  int states = 0;
  while (first->state() != QProcess::NotRunning || second->state() != QProcess::NotRunning) {
    first->waitForFinished(1);
    second->waitForFinished(1);
    const std::string bytes = testing::ReadFile(Ini());
    if (bytes.empty()) continue;
    ++states;
    std::istringstream lines(bytes);
    std::set<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      ASSERT_TRUE(allowed.count(line)) << "a line no program wrote: " << line;
      ASSERT_TRUE(keys.insert(line.substr(0, line.find('='))).second) << "twice: " << line;
    }
    ASSERT_TRUE(keys.count("[General]") && keys.count("Options")) << bytes;
    for (const std::string& key : keys_written) ASSERT_TRUE(keys.count(key)) << key << " lost";
    keys_written = keys;
  }
  EXPECT_EQ(Finish(first).exit_code, 0);
  EXPECT_EQ(Finish(second).exit_code, 0);
  EXPECT_GT(states, 0);
  Parsed after = Parse(Ini());
  EXPECT_EQ(after.status, QSettings::NoError);
  EXPECT_TRUE(after.values["Options"] == mine.toStdString() ||
              after.values["Options"] == theirs.toStdString());
  EXPECT_EQ(after.values["_Top"], "300");
  EXPECT_EQ(after.values["_Left"], "450");
}

// Two programs, each with its options dialog open, click options: no click of one is undone
// by a click of the other, whether they take turns or click at the same time.
TEST_F(SettingsStoreTest, TwoProgramsClickingOptionsKeepEachOthersClicks) {
  {
    SCOPED_TRACE("taking turns");
    // Both have loaded the stored options before either clicks.
    QProcess* first = StartWriter(config.Path(), {"1", "wait", "#0", "wait", "#13"}, false);
    QProcess* second = StartWriter(config.Path(), {"1", "wait", "#8"}, false);
    const auto turn = [](QProcess* writer) {
      ASSERT_TRUE(writer->canReadLine() || writer->waitForReadyRead(30000));
      EXPECT_EQ(writer->readLine(), "ready\n");
      writer->write("\n");
      writer->waitForBytesWritten(30000);
    };
    turn(first);   // "Keine"
    turn(second);  // "Groß"
    EXPECT_EQ(Finish(second).exit_code, 0);
    turn(first);  // "Verz.-Namen übergeben"
    EXPECT_EQ(Finish(first).exit_code, 0);
    EXPECT_EQ(Parse(Ini()).values["Options"], "10010100100101");
  }
  {
    SCOPED_TRACE("at the same time");
    testing::TempDir other;
    Use(other);
    QProcess* first = StartWriter(other.Path(), {"60", "#1", "#0"}, false);   // ends on "Keine"
    QProcess* second = StartWriter(other.Path(), {"60", "#9", "#8"}, false);  // ends on "Groß"
    EXPECT_EQ(Finish(first).exit_code, 0);
    EXPECT_EQ(Finish(second).exit_code, 0);
    EXPECT_EQ(Parse(Ini()).values["Options"], "10010100100110");
  }
}

// Settings that cannot be read are named with the reason, read as the defaults, and never
// replaced, for what they hold would be lost. Settings not written yet are no failure. Rows
// as another user need root.
TEST_F(SettingsStoreTest, SettingsThatCannotBeReadAreNamedAndKept) {
  const std::string folder = config.Path() + "/Vostrand Software";
  const std::string stored = "[General]\nOptions=10100011000101\n";
  const struct {
    const char* name;
    bool as_nobody;
    std::function<void()> make;
    std::vector<std::string> failure;  // empty: readable
  } cases[] = {
      {"not written yet", false, [] {}, {}},
      {"a readable file",
       false,
       [&] { config.MakeFile("Vostrand Software/Namvoro!.ini", stored); },
       {}},
      {"another user's file with mode 600, in a folder the program may write",
       true,
       [&] {
         config.MakeFile("Vostrand Software/Namvoro!.ini", stored);
         ASSERT_EQ(chmod(Ini().c_str(), 0600), 0);
         ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
       },
       {Ini(), "Zugriff verweigert"}},
      {"a folder the program may not enter",
       true,
       [&] {
         config.MakeFile("Vostrand Software/Namvoro!.ini", stored);
         ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
       },
       {Ini(), "Zugriff verweigert"}},
      {"a folder where the file belongs",
       false,
       [&] { config.MakeDir("Vostrand Software/Namvoro!.ini"); },
       {Ini(), "Unter diesem Namen gibt es schon ein Verzeichnis."}},
  };
  const int left_out = testing::RunRowsAsTheirUser(config.Path(), cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    c.make();
    const bool readable = c.failure.empty();
    const bool exists = std::filesystem::exists(Ini());
    std::vector<std::string> expected = readable ? std::vector<std::string>{"lesbar"} : c.failure;
    expected.push_back(std::string("Options=") +
                       (readable && exists ? "10100011000101" : "(nichts)"));
    const WriterResult read =
        Finish(StartWriter(config.Path(), {"1", "failure", "read:Options"}, c.as_nobody));
    EXPECT_EQ(read.exit_code, 0);
    EXPECT_EQ(read.output, expected);

    const auto type = std::filesystem::status(Ini()).type();
    const std::string before = testing::ReadFile(Ini());
    const WriterResult written =
        Finish(StartWriter(config.Path(), {"1", "_Left=450"}, c.as_nobody));
    EXPECT_EQ(written.exit_code, readable ? 0 : 1);
    if (!readable) {
      EXPECT_EQ(std::filesystem::status(Ini()).type(), type);
      EXPECT_EQ(testing::ReadFile(Ini()), before);
    }
  });
  if (left_out > 0) GTEST_SKIP() << left_out << " rows need root to run as the user nobody";
}

// The program says at its start, once, that it could not read its settings and works with
// the defaults; settings not written yet are no failure.
TEST_F(SettingsStoreTest, SettingsThatCannotBeReadAreToldAtStart) {
  testing::FakePlatform fake;
  fake.UseSettings(&store);
  fake.UseForms(ProgramForms());
  {
    MainForm form;
    form.Form_Load();
    EXPECT_TRUE(fake.messages.shown.empty());
  }
  config.MakeDir("Vostrand Software/Namvoro!.ini");
  Module1::OptionFlags = {};
  MainForm form;
  form.Form_Load();
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Die Einstellungen konnten nicht gelesen werden.\r" + Ini() +
                "\rUnter diesem Namen gibt es schon ein Verzeichnis.\r"
                "Das Programm arbeitet mit den Standardeinstellungen.");
  EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);
  EXPECT_EQ(fake.messages.shown[0].title, "Namvoro!");
  EXPECT_EQ(Module1::OptionFlags,
            (std::array<std::int16_t, 14>{0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}));
}

// A large file is read from the disk once, however many values are read and written, and
// again only when it changed there: another program's write, another file of the same size
// and time put in its place, or a write in place that changed only the time.
TEST_F(SettingsStoreTest, AFileIsReadAgainOnlyWhenItChanged) {
  std::string bytes = "[Andere]\n";
  for (int i = 0; i < 200000; ++i) bytes += "Schluessel" + std::to_string(i) + "=Wert\n";
  bytes += "[General]\nOptions=10100011000101\n";
  config.MakeFile("Vostrand Software/Namvoro!.ini", bytes);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Get("Options", kDefaultOptions), "10100011000101");
    EXPECT_EQ(Get("_Top", "-1"), "-1");
  }
  store.SaveSetting(kApp, kSection, "_Top", "300");
  store.SaveSetting(kApp, kSection, "_Left", "450");
  EXPECT_EQ(Get("_Top", "-1"), "300");
  EXPECT_EQ(store.FileReads(), 1);

  // Writes the file anew with `options`, keeping its size; `same_time`: and its time.
  const auto rewrite = [&](const std::string& options, bool in_place, bool same_time) {
    struct stat old {};
    ASSERT_EQ(stat(Ini().c_str(), &old), 0);
    std::string text = testing::ReadFile(Ini());
    const std::size_t at = text.find("Options=") + 8;
    text.replace(at, options.size(), options);
    const std::string path = in_place ? Ini() : Ini() + ".neu";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
    }
    timespec times[2] = {old.st_atim, old.st_mtim};
    if (!same_time) times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    if (!in_place) {
      ASSERT_EQ(rename(path.c_str(), Ini().c_str()), 0);
    }
  };
  const struct {
    const char* name;
    std::function<void()> change;
    const char* options;
  } cases[] = {
      {"another program's write",
       [&] {
         EXPECT_EQ(
             Finish(StartWriter(config.Path(), {"1", "Options=01010101000110"}, false)).exit_code,
             0);
       },
       "01010101000110"},
      {"another file of the same size and time in its place",
       [&] { rewrite("11111111111111", false, true); }, "11111111111111"},
      {"written in place, only the time changed", [&] { rewrite("00000000000000", true, false); },
       "00000000000000"},
  };
  int reads = store.FileReads();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(Get("Options", kDefaultOptions), c.options);
    EXPECT_EQ(Get("_Left", "-1"), "450");
    EXPECT_EQ(store.FileReads(), ++reads);
  }
  const Parsed after = Parse(Ini());
  EXPECT_EQ(after.values.size(), 200003u);
  EXPECT_EQ(after.values.at("Andere/Schluessel199999"), "Wert");
}

// A write keeps every key and group that QSettings reads in the file, as QSettings reads
// them, the file's permissions, and a link that leads to the file.
TEST_F(SettingsStoreTest, AWriteKeepsWhatElseTheFileHolds) {
  const std::string target = config.MakeFile("echt.ini",
                                             "; Kommentar\n"
                                             "[General]\n"
                                             "_Top=\"2340,5\"\n"
                                             "Liste=a, b ,\"c,d\"\n"
                                             "Text=@@at\n"
                                             "Bytes=@ByteArray(abc)\n"
                                             "Leer=\n"
                                             "Escapes=\"tab\\there\" \\x41\n"
                                             "Zeile=eins\\\n  zwei\n"
                                             "[Andere%20Gruppe]\n"
                                             "Schluessel=Wert ; Kommentar\n"
                                             "Unter\\Schluessel=1\n"
                                             "[general]\n"
                                             "_Left=450\n"
                                             "Offen=\"nicht geschlossen");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  config.MakeDir("Vostrand Software");
  std::filesystem::create_symlink("../echt.ini", Ini());
  Parsed expected = Parse(target);
  ASSERT_EQ(expected.status, QSettings::NoError);

  // The texts read as QSettings reads them.
  EXPECT_EQ(Get("_Top", "-1"), "2340,5");
  EXPECT_EQ(Get("Text", "-"), "@at");
  EXPECT_EQ(Get("Bytes", "-"), "-");
  for (const char* key : {"Liste", "Escapes", "Zeile", "Offen"}) {
    EXPECT_EQ(Get(key, "-"), expected.values[key]) << key;
  }

  store.SaveSetting(kApp, kSection, "Options", "10100011000101");
  store.SaveSetting(kApp, kSection, "Leer", " mit Leerzeichen; und \"Zeichen\"\t");
  expected.values["Options"] = "10100011000101";
  expected.values["Leer"] = " mit Leerzeichen; und \"Zeichen\"\t";
  const Parsed after = Parse(Ini());
  EXPECT_EQ(after.status, QSettings::NoError);
  EXPECT_EQ(after.values, expected.values);
  EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace namvoro
