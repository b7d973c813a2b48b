// Real drags from another program onto the drop picture, the result read from the real
// clipboard by another program.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

const QByteArray kOldText = "vorher";

struct DropRow {
  const char* name;
  const char* options;   // the stored option string; nullptr: none stored
  QStringList dragged;   // below the tree's folder, or "--text" and a text
  int messages;          // message boxes the drop raises
  const char* expected;  // the clipboard afterwards; "{T}" stands for the tree's folder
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
  }
  testing::TempDir tree;
};

TEST_P(DropTest, TheClipboardHoldsTheNames) {
  const DropRow& row = GetParam();
  Program program;
  if (row.options != nullptr) program.StoreSetting("Options", row.options);
  program.Start();
  TheDesktop().SetClipboard(kOldText);

  const QString t = QString::fromStdString(tree.Path());
  QStringList args;
  for (const QString& arg : row.dragged) {
    const bool literal = arg.startsWith("--") || (!args.isEmpty() && args.last() == "--text");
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
                "{T}/z.doc\r\n{T}/wer?.txt\r\n"}),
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
  EXPECT_EQ(program.End(), 0);
}

TEST(OddNamesForReal, CtrlVOfAPathThatAFileManagerCouldNotDecode) {
  testing::TempDir tree;
  tree.MakeFile("a.txt");
  tree.MakeFile("b.txt");
  Program program;
  program.Start();
  const QByteArray t = "file://" + QByteArray::fromStdString(tree.Path());
  QProcess xclip;
  xclip.setProcessEnvironment(TheDesktop().Environment());
  xclip.start("xclip", {"-i", "-selection", "clipboard", "-t", "text/uri-list"});
  xclip.write(t + "/a.txt\r\n" + t + "/caf%EF%BF%BD.txt\r\n" + t + "/b.txt\r\n");
  xclip.closeWriteChannel();
  xclip.waitForFinished(10000);
  TheDesktop().Key(program.MainWindow(), "ctrl+v");
  const auto message = program.CopyMessageBoxText();
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(message->contains(QString::fromUtf8("'") + QString::fromStdString(tree.Path()) +
                                QString::fromUtf8("/caf\uFFFD.txt'\nenthält ungültige Zeichen")))
      << message->toStdString();
  EXPECT_TRUE(program.AnswerMessageBox());
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == "a.txt\r\nb.txt\r\n"; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  EXPECT_FALSE(program.MessageBox().has_value());
  EXPECT_EQ(program.End(), 0);
}

// Folders full of links that lead back and across: each walk ends within seconds, with
// memory in proportion to what is there. /sys gives its list; /proc gives its list or, where
// another user's process may not be looked into, says so.
TEST(HostileTreesForReal, SysAndProcEndWithBoundedMemory) {
  for (const QString folder : {"/sys", "/proc"}) {
    SCOPED_TRACE(folder.toStdString());
    Program program;
    program.StoreSetting("Options", "10100011000110");  // full paths, drop order, expanded
    program.Start();
    TheDesktop().SetClipboard(kOldText);
    DragToPicture(program, {folder});
    EXPECT_TRUE(WaitFor(
        [&] { return program.MessageBox().has_value() || TheDesktop().Clipboard() != kOldText; },
        120000));
    while (program.AnswerMessageBox(3000)) {
    }
    const auto text = TheDesktop().Clipboard().value_or("");
    if (folder == "/sys") {
      EXPECT_TRUE(text.startsWith("/sys\r\n/sys/")) << text.left(200).constData();
      EXPECT_GT(text.count('\n'), 1000);
    }
    EXPECT_LT(program.PeakMemoryKiB(), 1024 * 1024);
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
  QProcess xclip;
  xclip.setProcessEnvironment(TheDesktop().Environment());
  xclip.start("xclip", {"-i", "-selection", "clipboard", "-t", "text/uri-list"});
  xclip.write("file://" + QByteArray::fromStdString(tree.Path()) + "/Fotos\r\n");
  xclip.closeWriteChannel();
  xclip.waitForFinished(10000);
  TheDesktop().Key(program.MainWindow(), "ctrl+v");
  EXPECT_TRUE(WaitFor([] { return TheDesktop().Clipboard() == "a.jpg\r\nb.jpg\r\n"; }))
      << TheDesktop().Clipboard().value_or("(none)").constData();
  EXPECT_EQ(program.End(), 0);
}

}  // namespace
}  // namespace namvoro::e2e
