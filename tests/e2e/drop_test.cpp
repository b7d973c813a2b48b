// Real drags from another program onto the drop picture, the result read from the real
// clipboard by another program.
#include <gtest/gtest.h>

#include <QStringList>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

const QByteArray kOldText = "vorher";

struct DropRow {
  const char* name;
  const char* options;        // the stored option string; nullptr: none stored
  QStringList dragged;        // below the tree's folder, or "--text" and a text
  int messages;               // message boxes the drop raises
  const char* expected;       // the clipboard afterwards; "{T}" stands for the tree's folder
  QStringList settings = {};  // further settings stored before the start: key, value, ...
};

void PrintTo(const DropRow& row, std::ostream* os) {
  *os << row.name;
}

class DropTest : public ::testing::TestWithParam<DropRow> {
 protected:
  DropTest() {
    tree.MakeFile("Daten/b.txt");
    tree.MakeFile("Daten/a.txt");
    tree.MakeFile("Daten/Neu/c.txt");
    tree.MakeFile("Daten/.versteckt/d.txt");
    tree.MakeFile("Tief/Unter/x.txt");
    tree.MakeFile("Grüße/ärger.txt");
    tree.MakeFile("wer?.txt");
    tree.MakeFile("z.doc");
    tree.MakeFile("Lieder/Teil 10.mp3");
    tree.MakeFile("Lieder/Teil 2.mp3");
    tree.MakeFile("Lieder/it's.mp3");
  }
  testing::TempDir tree;
};

TEST_P(DropTest, TheClipboardHoldsTheNames) {
  const DropRow& row = GetParam();
  Program program;
  if (row.options != nullptr) program.StoreSetting("Options", row.options);
  for (qsizetype i = 0; i + 1 < row.settings.size(); i += 2) {
    program.StoreSetting(row.settings[i], row.settings[i + 1]);
  }
  program.Start();
  TheDesktop().SetClipboard(kOldText);

  const QString t = QString::fromStdString(tree.Path());
  QStringList args;
  for (const QString& arg : row.dragged) {
    const bool literal = arg.startsWith("--") || (!args.isEmpty() && args.last().startsWith("--"));
    args << (literal ? arg : t + "/" + arg);
  }
  DragToPicture(program, args);
  for (int i = 0; i < row.messages; ++i) {
    EXPECT_TRUE(program.AnswerMessageBox()) << "message " << i + 1 << " of " << row.messages;
  }
  QByteArray expected = QByteArray(row.expected).replace("{T}", t.toUtf8());
  EXPECT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == expected; }))
      << "clipboard: " << TheDesktop().Clipboard().value_or("(none)").constData();
  EXPECT_FALSE(program.MessageBox().has_value());
  EXPECT_EQ(program.End(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        DropRow{"DefaultOptionsFolderTree", nullptr, {"Daten"}, 0, "a.txt\r\nb.txt\r\nc.txt\r\n"},
        DropRow{"FullPathsFilesAndFoldersDropOrderExpanded",
                "10100011000110",
                {"Tief", "z.doc"},
                0,
                "{T}/Tief\r\n{T}/Tief/Unter/x.txt\r\n{T}/Tief/Unter\r\n{T}/z.doc\r\n"},
        DropRow{"UpperCaseWithUmlauts", "01010100100110", {"Grüße"}, 0, "ÄRGER.TXT\r\n"},
        DropRow{"SeveralItemsMixed",
                nullptr,
                {"z.doc", "Daten", "Tief/Unter/x.txt"},
                0,
                "a.txt\r\nb.txt\r\nc.txt\r\nx.txt\r\nz.doc\r\n"},
        DropRow{"PlainTextIsNoFileList", nullptr, {"--text", "nur Text"}, 1, "vorher"},
        DropRow{"NameWithQuestionMarkArrivesLikeAnyOther",
                "10100011000110",
                {"z.doc", "wer?.txt"},
                0,
                "{T}/z.doc\r\n{T}/wer?.txt\r\n"},
        // Each further choice as the settings file holds it.
        DropRow{"NaturalOrder",
                nullptr,
                {"Lieder"},
                0,
                "it's.mp3\r\nTeil 2.mp3\r\nTeil 10.mp3\r\n",
                {"NaturalOrder", "1"}},
        DropRow{
            "LinuxLineEnds", nullptr, {"Daten"}, 0, "a.txt\nb.txt\nc.txt\n", {"LineBreak", "LF"}},
        DropRow{"RelativePaths",
                "10100011000110",
                {"Tief", "z.doc"},
                0,
                "Tief\r\nUnter/x.txt\r\nUnter\r\nz.doc\r\n",
                {"RelativePaths", "1"}},
        DropRow{"HiddenNames",
                "01100011000110",
                {"Daten"},
                0,
                "{T}/Daten\r\n{T}/Daten/.versteckt\r\n{T}/Daten/.versteckt/d.txt\r\n"
                "{T}/Daten/a.txt\r\n{T}/Daten/b.txt\r\n{T}/Daten/Neu\r\n{T}/Daten/Neu/c.txt\r\n",
                {"HiddenNames", "1"}},
        DropRow{"WithoutExtension",
                nullptr,
                {"Daten"},
                0,
                "a\r\nb\r\nc\r\n",
                {"WithoutExtension", "1"}},
        DropRow{"ShellQuoting",
                nullptr,
                {"Lieder"},
                0,
                "'it'\\''s.mp3'\r\n'Teil 10.mp3'\r\n'Teil 2.mp3'\r\n",
                {"ShellQuoting", "1"}}),
    [](const ::testing::TestParamInfo<DropRow>& info) { return std::string(info.param.name); });

TEST(OddNamesForReal, AFolderOfNamesThatLinuxAllowsTheOneThatIsNoTextIsNamedAfterTheWrite) {
  testing::TempDir tree;
  for (const char* name : {"Wer bin ich?.mp3", "a*b.txt", "normal.txt", "kaputt\xFF.txt"}) {
    tree.MakeFile(std::string("Namen/") + name);
  }
  Program program;
  program.Start();
  TheDesktop().SetClipboard(kOldText);
  DragToPicture(program, {QString::fromStdString(tree.Path()) + "/Namen"});
  EXPECT_TRUE(WaitFor([] {
    return TheDesktop().Clipboard() == "a*b.txt\r\nnormal.txt\r\nWer bin ich?.mp3\r\n";
  })) << TheDesktop().Clipboard().value_or("(none)").constData();
  const auto message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(message->contains(QString::fromStdString(tree.Path()) + "/Namen/kaputt\\xFF.txt"))
      << message->toStdString();
  EXPECT_TRUE(program.AnswerMessageBox());
  // One message for the whole drop.
  EXPECT_FALSE(program.AnswerMessageBox(1500));
  EXPECT_EQ(program.End(), 0);
}

TEST(OddNamesForReal, CtrlVOfAPathThatAFileManagerCouldNotDecode) {
  testing::TempDir tree;
  tree.MakeFile("a.txt");
  tree.MakeFile("b.txt");
  Program program;
  program.Start();
  const QByteArray t = "file://" + QByteArray::fromStdString(tree.Path());
  TheDesktop().SetClipboard(t + "/a.txt\r\n" + t + "/caf%EF%BF%BD.txt\r\n" + t + "/b.txt\r\n",
                            "text/uri-list");
  TheDesktop().Key(program.MainWindow(), "ctrl+v");
  // The list is written first, then the name is told.
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == "a.txt\r\nb.txt\r\n"; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  const auto message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(message->contains(QString::fromUtf8("'") + QString::fromStdString(tree.Path()) +
                                QString::fromUtf8("/caf\uFFFD.txt'\nenthält ungültige Zeichen")))
      << message->toStdString();
  EXPECT_TRUE(program.AnswerMessageBox());
  EXPECT_FALSE(program.MessageBox().has_value());
  EXPECT_EQ(program.End(), 0);
}

// Folders full of links that lead back and across: each walk ends, with memory in proportion
// to what is there. Both give their list; /proc also says which folders and entries it could
// not read: where another user's process may not be looked into, and where a process ended
// while /proc was walked.
TEST(HostileTreesForReal, SysAndProcEndWithBoundedMemory) {
  for (const QString folder : {"/sys", "/proc"}) {
    SCOPED_TRACE(folder.toStdString());
    Program program;
    program.StoreSetting("Options", "10100011000110");  // full paths, drop order, expanded
    program.Start();
    const long idle = program.PeakMemoryKiB();
    TheDesktop().SetClipboard(kOldText);
    DragToPicture(program, {folder});
    // The list is written before its one message. Reading a list this long can fail while
    // the program puts it on the clipboard (no one owns the clipboard for that moment), so a
    // read that gives nothing is tried again.
    QByteArray text;
    const auto written = [&] {
      const auto now = TheDesktop().Clipboard();
      if (now && *now != kOldText) text = *now;
      return !text.isEmpty();
    };
    EXPECT_TRUE(WaitFor([&] { return written() || program.MessageBox().has_value(); }, 540000));
    if (text.isEmpty() && !WaitFor(written)) {
      ADD_FAILURE() << "no list; the message: "
                    << program.CopyMessageBoxText(3000).value_or("(none)").toStdString();
    }
    while (program.AnswerMessageBox(3000)) {
    }
    EXPECT_TRUE(text.startsWith((folder + "\r\n" + folder + "/").toUtf8()))
        << text.left(200).constData();
    // What /proc holds differs from machine to machine: each process's root and working
    // folder lead to / and on through the whole file system. So memory is held to the size of
    // the list it gave (2 KiB a line, room for a sanitizer's own), and time to what the test
    // tier allows.
    const qsizetype lines = text.count('\n');
    EXPECT_GT(lines, 1000);
    EXPECT_LT(program.PeakMemoryKiB(), idle + 256 * 1024 + 2 * lines) << lines << " lines";
    EXPECT_EQ(program.End(), 0);
  }
}

// One item that cannot be used costs only itself: the rest of the list arrives, and one
// message after it names what is missing and why.
TEST(OneBadItemForReal, APastedFileDeletedSinceItWasCopiedAndAnItemOfTheTrashBesideFiles) {
  testing::TempDir tree;
  tree.MakeFile("a.txt");
  tree.MakeFile("c.txt");
  const QString t = QString::fromStdString(tree.Path());
  Program program;
  program.StoreSetting("Options", "10100011000110");  // full paths, drop order, expanded
  program.Start();

  // Three files copied in a file manager, then one of them deleted, then Ctrl+V.
  const QByteArray base = "file://" + t.toUtf8();
  TheDesktop().SetClipboard("copy\n" + base + "/a.txt\n" + base + "/b.txt\n" + base + "/c.txt",
                            "x-special/gnome-copied-files");
  TheDesktop().Key(program.MainWindow(), "ctrl+v");
  const QByteArray both = (t + "/a.txt\r\n" + t + "/c.txt\r\n").toUtf8();
  EXPECT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == both; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  auto message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, QString::fromUtf8("1 gewählter Eintrag fehlt in der Liste:\n"
                                        "Datei oder Verzeichnis nicht gefunden: ") +
                          t + "/b.txt");
  EXPECT_TRUE(program.AnswerMessageBox());

  // A drag that holds an item of the trash beside two files, as a file manager's search does.
  TheDesktop().SetClipboard(kOldText);
  DragToPicture(program, {t + "/a.txt", "--uri", "trash:///weg.txt", t + "/c.txt"});
  EXPECT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == both; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, QString::fromUtf8("1 gewählter Eintrag fehlt in der Liste:\nliegt nicht im "
                                        "Dateisystem (Papierkorb, Netzwerk): trash:///weg.txt"));
  EXPECT_TRUE(program.AnswerMessageBox());
  EXPECT_FALSE(program.AnswerMessageBox(1500));
  EXPECT_EQ(program.End(), 0);
}

// A drop that collects no name leaves what the user had copied on the clipboard.
TEST(OneBadItemForReal, AnEmptyFolderKeepsTheClipboardAndSaysWhy) {
  testing::TempDir tree;
  tree.MakeDir("Leer");
  Program program;
  program.Start();  // files only, folders expanded
  TheDesktop().SetClipboard(kOldText);
  DragToPicture(program, {QString::fromStdString(tree.Path()) + "/Leer"});
  EXPECT_TRUE(WaitFor([&] { return program.MessageBox().has_value(); }));
  EXPECT_EQ(TheDesktop().Clipboard(), kOldText);
  const auto message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(
      *message,
      QString::fromUtf8("Es wurde kein Name gesammelt.\nDie Zwischenablage wurde nicht "
                        "verändert.\nUnter „Auswahl“ ist „Dateinamen“ gewählt: Verzeichnisnamen "
                        "kommen nicht in die Liste.\nIm gewählten Ordner wurde nichts gefunden."));
  EXPECT_TRUE(program.AnswerMessageBox());
  EXPECT_EQ(program.End(), 0);
}

// "Open with" in a file manager starts the program with the chosen files: they are taken like
// a drop at start, and the window stays. A relative name counts from the working folder; a
// missing one is named in a message, and the clipboard stays as it was.
TEST(OpenWithForReal, FilesNamedAtStartAreTakenLikeADrop) {
  testing::TempDir tree;
  tree.MakeFile("Daten/b.txt");
  tree.MakeFile("Daten/a.txt");
  tree.MakeFile("z.doc");
  const QString t = QString::fromStdString(tree.Path());
  {
    Program program;
    program.StoreSetting("Options", "01100011000110");  // sorted full paths of everything
    program.SetWorkingDirectory(t);
    TheDesktop().SetClipboard(kOldText);
    program.Start({"./Daten/", t + "/z.doc"});
    const QByteArray expected =
        (t + "/Daten\r\n" + t + "/Daten/a.txt\r\n" + t + "/Daten/b.txt\r\n" + t + "/z.doc\r\n")
            .toUtf8();
    EXPECT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == expected; }))
        << TheDesktop().Clipboard().value_or("(none)").constData();
    EXPECT_FALSE(program.MessageBox().has_value());
    EXPECT_TRUE(program.Running());
    DragToPicture(program, {t + "/z.doc"});  // and goes on taking drops
    EXPECT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == t.toUtf8() + "/z.doc\r\n"; }));
    EXPECT_EQ(program.End(), 0);
  }
  {
    Program program;
    TheDesktop().SetClipboard(kOldText);
    program.Start({t + "/fehlt.txt"});
    EXPECT_TRUE(WaitFor([&] { return program.MessageBox().has_value(); }));
    EXPECT_EQ(TheDesktop().Clipboard(), kOldText);
    const auto message = program.CopyMessageBoxText();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, QString::fromUtf8("Es wurde kein Name gesammelt.\nDie Zwischenablage wurde "
                                          "nicht verändert.\n\n1 gewählter Eintrag fehlt in der "
                                          "Liste:\nDatei oder Verzeichnis nicht gefunden: ") +
                            t + "/fehlt.txt");
    EXPECT_TRUE(program.AnswerMessageBox());
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.End(), 0);
  }
}

TEST(PasteForReal, CtrlVTakesFilesCopiedInAFileManager) {
  testing::TempDir tree;
  tree.MakeFile("Fotos/b.jpg");
  tree.MakeFile("Fotos/a.jpg");
  Program program;
  program.Start();
  // What a file manager offers for copied files.
  TheDesktop().SetClipboard("file://" + QByteArray::fromStdString(tree.Path()) + "/Fotos\r\n",
                            "text/uri-list");
  TheDesktop().Key(program.MainWindow(), "ctrl+v");
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == "a.jpg\r\nb.jpg\r\n"; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  EXPECT_EQ(program.End(), 0);
}

}  // namespace
}  // namespace namvoro::e2e
