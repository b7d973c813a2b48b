// The windows as a screen reader reads them: the AT-SPI tree of the running program, read
// by a script through Debian's AT-SPI bindings on a session bus of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

// One node as the script prints it: nesting depth, role, accessible name and description.
struct Accessible {
  int depth;
  QString role, name, description;
};

// Runs the tree script on a session bus of its own with an empty temporary XDG_CONFIG_HOME. It
// then parses each output line "role | name | description", where the role is indented by nesting.
std::vector<Accessible> ReadTree() {
  testing::TempDir config;
  QProcessEnvironment env = TheDesktop().Environment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.Path()));
  QProcess reader;
  reader.setProcessEnvironment(env);
  reader.setProcessChannelMode(QProcess::SeparateChannels);
  reader.start(QStringLiteral("dbus-run-session"),
               {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                QStringLiteral(NAMVORO_ACCESSIBLE_TREE), QStringLiteral(NAMVORO_PROGRAM)});
  // Waits up to 60 s. A nonzero exit fails the test with the script's stderr, but the partial
  // output is still parsed.
  reader.waitForFinished(60000);
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  std::vector<Accessible> tree;
  for (const QString& line :
       QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QStringList fields = line.split(QStringLiteral(" | "));
    if (fields.size() != 3) continue;  // the continued lines of a label's text
    const QString role = fields[0].trimmed();
    tree.push_back(
        {static_cast<int>(fields[0].size() - role.size()) / 2, role, fields[1], fields[2]});
  }
  return tree;
}

// Returns the first node with exactly this role and name, or nullptr. The pointer stays valid only
// while `tree` lives.
const Accessible* Find(const std::vector<Accessible>& tree, const QString& role,
                       const QString& name) {
  for (const Accessible& a : tree) {
    if (a.role == role && a.name == name) return &a;
  }
  return nullptr;
}

TEST(ScreenReader, WindowsPicturesAndButtonsAreNamedForWhatTheyAre) {
  const std::vector<Accessible> tree = ReadTree();
  ASSERT_FALSE(tree.empty());

  const Accessible* main_window = Find(tree, "frame", "Namvoro!");
  ASSERT_NE(main_window, nullptr);
  // Depth 1 means a top-level window right under the root the script prints.
  EXPECT_EQ(main_window->depth, 1);
  const Accessible* drop = Find(tree, "image", "Dateien und Ordner hierher ziehen");
  ASSERT_NE(drop, nullptr);
  EXPECT_TRUE(drop->description.contains("Dateien und Ordner auf dieses Bild"));
  EXPECT_TRUE(drop->description.contains("Strg+V"));

  const Accessible* about = Find(tree, "dialog", QString::fromUtf8("Info über Namvoro!"));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->depth, 1);
  // The banner opens the maker's site: a link to the screen reader, not a picture.
  const Accessible* banner =
      Find(tree, "link", QString::fromUtf8("Website von Vostrand Software öffnen"));
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->description.contains("www.vostrand.example"));
  EXPECT_NE(Find(tree, "separator", ""), nullptr);

  EXPECT_NE(Find(tree, "dialog", "Namvoro! Optionen"), nullptr);
  for (const char* button : {"Optionen", "Hilfe", "Info", "Ende", "E-Mail an Vostrand schreiben",
                             "Auf Vostrand nach neuer Version dieser Software suchen"}) {
    EXPECT_NE(Find(tree, "push button", QString::fromUtf8(button)), nullptr) << button;
  }
  for (const char* option : {"Immer oben", "Normal", "Verzeichnisse auflösen", "Groß"}) {
    EXPECT_NE(Find(tree, "radio button", QString::fromUtf8(option)), nullptr) << option;
  }
  // The line-end buttons tell what they choose.
  for (const char* line_end : {"Windows (CR LF)", "Linux (LF)"}) {
    const Accessible* button = Find(tree, "radio button", QString::fromUtf8(line_end));
    ASSERT_NE(button, nullptr) << line_end;
    EXPECT_EQ(button->description, "Zeilenende") << line_end;
  }
  // No name may still carry a mnemonic '&', and no node may be an unnamed "filler".
  for (const Accessible& a : tree) {
    EXPECT_FALSE(a.name.contains(QLatin1Char('&'))) << a.name.toStdString();
    EXPECT_NE(a.role, "filler") << a.name.toStdString();
  }
}

}  // namespace
}  // namespace namvoro::e2e
