// The drop pipeline, driven by drop events delivered to the drop picture.
#include "forms/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <new>

#include <unistd.h>

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "forms/drop_image.h"
#include "forms/info_form_freeware.h"
#include "forms/option_form.h"
#include "forms/program_forms.h"
#include "options/choices.h"
#include "options/module1.h"
#include "platform/posix_file_system.h"
#include "platform/qt_services.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace namvoro {
namespace {

using Module1::OptionFlags;

// Sets the flags from a text of fourteen "0"/"1" characters, flag 0 first.
void SetFlags(const char* flags) {
  for (std::size_t i = 0; i < OptionFlags.size(); ++i) {
    OptionFlags[i] = static_cast<std::int16_t>(flags[i] - '0');
  }
}

constexpr const char* kDefaultFlags = "01010101000110";
// Drop order, full path, files and folders, case kept, folders expanded.
constexpr const char* kEverything = "10100011000110";

class MainFormDrop : public ::testing::Test {
 protected:
  MainFormDrop() {
    fake.UseForms(ProgramForms());
    form.Form_Load();
    form.show();
    SetFlags(kEverything);
  }

  // Delivers a drag-enter and a drop of `mime` to the picture; returns whether the drop
  // was accepted, after the drop has been processed.
  bool Drop(QMimeData* mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    const QPoint at = form.Image1->rect().center();
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.Image1, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.Image1, &drop);
    EXPECT_NE(drop.dropAction(), Qt::MoveAction);
    for (int i = 0; i < 10 && (form.DropRunning() || form.Image1->RefusingDrops()); ++i) {
      QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return drop.isAccepted();
  }
  // Drops file URLs of `paths`, byte for byte, as a file manager sends them.
  bool DropPaths(const std::vector<std::string>& paths) {
    QByteArray uri_list;
    for (const auto& p : paths) {
      uri_list += "file://" + QByteArray::fromStdString(p).toPercentEncoding("/") + "\r\n";
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/uri-list", uri_list);
    return Drop(mime.get());
  }

  testing::FakePlatform fake;
  MainForm form;
};

TEST_F(MainFormDrop, WindowLayoutInTwips) {
  const double tpp = platform::TwipsPerPixel();
  EXPECT_EQ(form.windowTitle(), "Namvoro!");
  EXPECT_EQ(form.size(), QSize(qRound(915 / tpp), qRound(2670 / tpp)));
  EXPECT_EQ(form.DropFrame->title(), "Namen");
  EXPECT_EQ(form.Image1->geometry(), platform::TwipsRect(180, 360, 480, 480));
  EXPECT_EQ(form.Image1->parentWidget(), form.DropFrame);
  EXPECT_FALSE(form.Image1->pixmap().isNull());
  const char* captions[] = {"&Optionen", "&Hilfe", "&Info", nullptr, "&Ende"};
  for (std::size_t i = 0; i < 5; ++i) {
    if (captions[i] == nullptr) {
      EXPECT_EQ(form.Btn[i], nullptr);
    } else {
      EXPECT_EQ(form.Btn[i]->text(), captions[i]);
    }
  }
  EXPECT_EQ(form.Btn[4]->geometry(), platform::TwipsRect(60, 2280, 795, 315));
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.Btn[0]->nextInFocusChain(), form.Btn[1]);
}

TEST_F(MainFormDrop, WorkedExampleWithTheDefaultOptions) {
  auto& fs = fake.files;
  fs.AddDir("/Daten");
  fs.AddFile("/Daten/b.txt");
  fs.AddFile("/Daten/a.txt");
  fs.AddDir("/Daten/Neu");
  fs.AddFile("/Daten/Neu/c.txt");
  SetFlags(kDefaultFlags);
  ASSERT_TRUE(DropPaths({"/Daten"}));
  EXPECT_EQ(fake.clipboard.operations, (std::vector<std::string>{"clear", "set"}));
  EXPECT_EQ(fake.clipboard.text, "a.txt\r\nb.txt\r\nc.txt\r\n");
  EXPECT_EQ(fake.sound.beeps, 1);
  EXPECT_EQ(Module1::ListIndex, 1);
  EXPECT_EQ(form.Liste[1].ListCount(), 0u);
  EXPECT_EQ(form.Image1->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(MainFormDrop, EachFlagShapesTheText) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/b.txt");
  fs.AddDir("/D/Sub");
  fs.AddFile("/D/Sub/Straße.txt");
  fs.AddFile("/a.TXT");
  const struct {
    const char* flags;
    const char* text;
  } cases[] = {
      // drop order, full path, files and folders, kept, expanded
      {kEverything, "/D\r\n/D/b.txt\r\n/D/Sub/Straße.txt\r\n/D/Sub\r\n/a.TXT\r\n"},
      // sorted
      {"01100011000110", "/a.TXT\r\n/D\r\n/D/b.txt\r\n/D/Sub\r\n/D/Sub/Straße.txt\r\n"},
      // without path
      {"10010011000110", "D\r\nb.txt\r\nStraße.txt\r\nSub\r\na.TXT\r\n"},
      // folder names only
      {"10101001000110", "/D\r\n/D/Sub\r\n"},
      // file names only
      {"10100101000110", "/D/b.txt\r\n/D/Sub/Straße.txt\r\n/a.TXT\r\n"},
      // upper case; lower case; both (upper wins)
      {"10010010100110", "D\r\nB.TXT\r\nSTRAßE.TXT\r\nSUB\r\nA.TXT\r\n"},
      {"10010010010110", "d\r\nb.txt\r\nstraße.txt\r\nsub\r\na.txt\r\n"},
      {"10010010110110", "D\r\nB.TXT\r\nSTRAßE.TXT\r\nSUB\r\nA.TXT\r\n"},
      // not expanded
      {"10100011000101", "/D\r\n/a.TXT\r\n"},
      // file names only, not expanded: the folder contributes nothing
      {"10100101000101", "/a.TXT\r\n"},
  };
  for (const auto& c : cases) {
    SetFlags(c.flags);
    ASSERT_TRUE(DropPaths({"/D", "/a.TXT"}));
    EXPECT_EQ(fake.clipboard.text, c.text) << c.flags;
  }
}

// The further choices and the flags they combine with, on one tree: which names are
// collected, how each is written, in which order, and how lines end.
TEST_F(MainFormDrop, EachChoiceShapesTheText) {
  auto& fs = fake.files;
  fs.AddDir("/P");
  fs.AddFile("/P/Teil 10.txt");
  fs.AddFile("/P/Teil 2.txt");
  fs.AddFile("/P/it's.txt");
  fs.AddFile("/P/.env");
  fs.AddDir("/P/.cache");
  fs.AddFile("/P/.cache/x.bin");
  fs.AddDir("/P/Sub.d");
  fs.AddFile("/P/Sub.d/Lied.Final.mp3");
  fs.AddFile("/Bericht.pdf");
  constexpr const char* kSorted = "01100011000110";
  const struct {
    const char* flags;
    const char* choices;  // natural, LF, relative, hidden, without extension, quoting
    const char* text;
  } cases[] = {
      {kEverything, "000000",
       "/P\r\n/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n/P/it's.txt\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Sub.d\r\n/Bericht.pdf\r\n"},
      {kEverything, "010000",
       "/P\n/P/Teil 10.txt\n/P/Teil 2.txt\n/P/it's.txt\n/P/Sub.d/Lied.Final.mp3\n/P/Sub.d\n"
       "/Bericht.pdf\n"},
      // A dropped item shows its own name, what was found in a folder its path below it.
      {kEverything, "001000",
       "P\r\nTeil 10.txt\r\nTeil 2.txt\r\nit's.txt\r\nSub.d/Lied.Final.mp3\r\nSub.d\r\n"
       "Bericht.pdf\r\n"},
      // Without the path wins over relative paths.
      {"10010011000110", "001000",
       "P\r\nTeil 10.txt\r\nTeil 2.txt\r\nit's.txt\r\nLied.Final.mp3\r\nSub.d\r\nBericht.pdf\r\n"},
      // Hidden names, and what is below a hidden folder, in the walk's order.
      {kEverything, "000100",
       "/P\r\n/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n/P/it's.txt\r\n/P/.env\r\n"
       "/P/Sub.d/Lied.Final.mp3\r\n/P/.cache/x.bin\r\n/P/.cache\r\n/P/Sub.d\r\n/Bericht.pdf\r\n"},
      // Files lose their last extension; folders keep theirs.
      {kEverything, "000010",
       "/P\r\n/P/Teil 10\r\n/P/Teil 2\r\n/P/it's\r\n/P/Sub.d/Lied.Final\r\n/P/Sub.d\r\n"
       "/Bericht\r\n"},
      {kEverything, "000001",
       "/P\r\n'/P/Teil 10.txt'\r\n'/P/Teil 2.txt'\r\n'/P/it'\\''s.txt'\r\n"
       "/P/Sub.d/Lied.Final.mp3\r\n/P/Sub.d\r\n/Bericht.pdf\r\n"},
      // Natural order counts only where the list is sorted.
      {kEverything, "100000",
       "/P\r\n/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n/P/it's.txt\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Sub.d\r\n/Bericht.pdf\r\n"},
      {kSorted, "000000",
       "/Bericht.pdf\r\n/P\r\n/P/it's.txt\r\n/P/Sub.d\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n"},
      {kSorted, "100000",
       "/Bericht.pdf\r\n/P\r\n/P/it's.txt\r\n/P/Sub.d\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Teil 2.txt\r\n/P/Teil 10.txt\r\n"},
      // Quoted names sort by the names they stand for.
      {kSorted, "000001",
       "/Bericht.pdf\r\n/P\r\n'/P/it'\\''s.txt'\r\n/P/Sub.d\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "'/P/Teil 10.txt'\r\n'/P/Teil 2.txt'\r\n"},
      // Everything at once.
      {kSorted, "111111",
       ".cache\n.cache/x\n.env\nBericht\n'it'\\''s'\nP\nSub.d\nSub.d/Lied.Final\n'Teil 2'\n"
       "'Teil 10'\n"},
      // Letter case before quoting, names only.
      {"10010010100110", "000011",
       "P\r\n'TEIL 10'\r\n'TEIL 2'\r\n'IT'\\''S'\r\nLIED.FINAL\r\nSUB.D\r\nBERICHT\r\n"},
  };
  for (const auto& c : cases) {
    SetFlags(c.flags);
    for (std::size_t i = 0; i < ChoiceFlags.size(); ++i) ChoiceFlags[i] = c.choices[i] == '1';
    ASSERT_TRUE(DropPaths({"/P", "/Bericht.pdf"}));
    EXPECT_EQ(fake.clipboard.text, c.text) << c.flags << " " << c.choices;
  }
  EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(MainFormDrop, TwoFoldersStayApartAndDuplicatesAreKept) {
  auto& fs = fake.files;
  fs.AddDir("/A");
  fs.AddFile("/A/x");
  fs.AddDir("/B");
  fs.AddFile("/B/y");
  ASSERT_TRUE(DropPaths({"/A", "/B", "/A/x"}));
  EXPECT_EQ(fake.clipboard.text, "/A\r\n/A/x\r\n/B\r\n/B/y\r\n/A/x\r\n");
}

// A list without a line would wipe what the user had copied: the clipboard keeps it, and
// one message says why nothing was collected.
TEST_F(MainFormDrop, AnEmptyResultKeepsTheClipboardAndSaysWhy) {
  auto& fs = fake.files;
  fs.AddFile("/a.txt");
  fs.AddDir("/leer");
  const char* const kFolderNamesOnly = "10101001000110";
  const char* const kFileNamesOnly = "10100101000110";
  const struct {
    const char* flags;
    QByteArray uri_list;
    const char* why;  // the end of the message
  } cases[] = {
      {kEverything, "", "\rEs kamen keine Datei- oder Verzeichnisnamen an."},
      {kEverything, "# nur ein Kommentar\r\n", "\rEs kamen keine Datei- oder Verzeichnisnamen an."},
      {kFolderNamesOnly, "file:///a.txt\r\n",
       "\rUnter „Auswahl“ ist „Verzeichnisnamen“ gewählt: Dateinamen kommen nicht in die Liste."},
      {kFileNamesOnly, "file:///leer\r\n", "\rIm gewählten Ordner wurde nichts gefunden."},
      {kEverything, "file:///weg.txt\r\ntrash:///alt.txt\r\n",
       "\r\r2 gewählte Einträge fehlen in der Liste:\r"
       "liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///alt.txt\r"
       "Datei oder Verzeichnis nicht gefunden: /weg.txt"},
  };
  for (const auto& c : cases) {
    SetFlags(c.flags);
    fake.messages.shown.clear();
    fake.clipboard.operations.clear();
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/uri-list", c.uri_list);
    ASSERT_TRUE(Drop(mime.get()));
    EXPECT_TRUE(fake.clipboard.operations.empty()) << c.uri_list.constData();
    EXPECT_EQ(fake.sound.beeps, 0) << c.uri_list.constData();
    ASSERT_EQ(fake.messages.shown.size(), 1u) << c.uri_list.constData();
    const std::string& text = fake.messages.shown[0].text;
    EXPECT_TRUE(text.starts_with(
        "Es wurde kein Name gesammelt.\rDie Zwischenablage wurde nicht verändert."))
        << text;
    EXPECT_TRUE(text.ends_with(c.why)) << text;
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);
    EXPECT_EQ(form.Image1->frameShape(), QFrame::NoFrame);
  }
}

// One item that cannot be used never costs the others: a file deleted after it was copied,
// an item of the trash or a share beside local files, several names that cannot be shown.
// The rest arrives, and one message after the write names what is missing and why.
TEST_F(MainFormDrop, OneBadChosenItemNeverCostsTheOthers) {
  auto& fs = fake.files;
  fs.AddFile("/a");
  fs.AddFile("/b");
  const struct {
    QByteArray uri_list;
    const char* message;
  } cases[] = {
      {"file:///a\r\nfile:///geloescht\r\nfile:///b\r\n",
       "1 gewählter Eintrag fehlt in der Liste:\r"
       "Datei oder Verzeichnis nicht gefunden: /geloescht"},
      {"\xEF\xBB\xBF# aus dem Dateimanager\r\nfile:///a\r\ntrash:///weg.txt\r\n"
       "sftp://anna@server/home/anna/c.txt\r\nfile:///b\r\n",
       "2 gewählte Einträge fehlen in der Liste:\r"
       "liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///weg.txt\r"
       "liegt nicht im Dateisystem (Papierkorb, Netzwerk): sftp://anna@server/home/anna/c.txt"},
      {"file:///a\r\nfile:///x1%FF\r\nfile:///x2%FF\r\nfile:///x3%0A\r\nfile:///x4%FF\r\n"
       "file:///x5%FF\r\nfile:///x6%FF\r\nfile:///x7%FF\r\nfile:///x8%EF%BF%BD\r\nfile:///b\r\n",
       "8 gewählte Einträge fehlen in der Liste:\r"
       "ungültige Zeichen im Namen: /x1\\xFF\rungültige Zeichen im Namen: /x2\\xFF\r"
       "ungültige Zeichen im Namen: /x3\\n\rungültige Zeichen im Namen: /x4\\xFF\r"
       "ungültige Zeichen im Namen: /x5\\xFF\rungültige Zeichen im Namen: /x6\\xFF\r"
       "ungültige Zeichen im Namen: /x7\\xFF\r"
       "ungültige Zeichen im Namen: /x8\xEF\xBF\xBD"},
  };
  int beeps = 0;
  for (const auto& c : cases) {
    fake.messages.shown.clear();
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/uri-list", c.uri_list);
    fake.messages.on_show = [this] { EXPECT_EQ(fake.clipboard.text, "/a\r\n/b\r\n"); };
    ASSERT_TRUE(Drop(mime.get()));
    EXPECT_EQ(fake.clipboard.text, "/a\r\n/b\r\n") << c.uri_list.constData();
    EXPECT_EQ(fake.sound.beeps, ++beeps);
    ASSERT_EQ(fake.messages.shown.size(), 1u) << c.uri_list.constData();
    EXPECT_EQ(fake.messages.shown[0].text, c.message);
    fake.clipboard.text.clear();
  }
  fake.messages.on_show = nullptr;
}

TEST_F(MainFormDrop, NonFilePayloadsGetTheirMessageAndChangeNothing) {
  auto text = std::make_unique<QMimeData>();
  text->setText("hallo");
  auto web = std::make_unique<QMimeData>();
  web->setUrls({QUrl("https://www.vostrand.example/")});
  // While the message waits, the title stays: no names are being collected.
  fake.messages.on_show = [this] {
    QThread::msleep(700);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Namvoro!");
  };
  for (QMimeData* mime : {text.get(), web.get()}) {
    fake.messages.shown.clear();
    ASSERT_TRUE(Drop(mime));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              "Bitte nur Datei- und Verzeichnisnamen in die Liste ziehen.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);
    EXPECT_EQ(fake.messages.shown[0].title, "Namvoro!");
  }
  EXPECT_TRUE(fake.clipboard.operations.empty());
  EXPECT_EQ(fake.sound.beeps, 0);
}

TEST_F(MainFormDrop, DroppedNamesThatCannotBeUsedAreReportedOneByOneTheRestArrives) {
  auto& fs = fake.files;
  fs.AddFile("/a");
  fs.AddFile("/Wer bin ich?.mp3");
  fs.AddFile("/a*b.txt");
  fs.AddFile("/\xEF\xBF\xBD echt");  // U+FFFD in a name that exists
  fs.AddFile("/kaputt\xFF");
  fs.FailAttr("/kaputt\xFF", platform::kErrOther);  // never read
  const struct {
    std::string dropped;
    const char* shown;  // the name in the message; nullptr: it arrives
  } cases[] = {
      {"/Wer bin ich?.mp3", nullptr},
      {"/a*b.txt", nullptr},
      {"/\xEF\xBF\xBD echt", nullptr},
      {"/kaputt\xFF", "/kaputt\\xFF"},
      {"/zwei\nZeilen", "/zwei\\nZeilen"},
      {"/trenner\xE2\x80\xA8", "/trenner\\u2028"},
      {std::string("/nul\0", 5), "/nul\\x00"},
      {"/unlesbar \xEF\xBF\xBD.txt", "/unlesbar \xEF\xBF\xBD.txt"},  // names nothing
  };
  for (const auto& c : cases) {
    fake.messages.shown.clear();
    fake.events.yields = 0;
    ASSERT_TRUE(DropPaths({"/a", c.dropped, "/a"}));
    EXPECT_EQ(fake.events.yields, 3) << c.dropped;  // one after every item, skipped or not
    if (c.shown == nullptr) {
      EXPECT_TRUE(fake.messages.shown.empty()) << c.dropped;
      EXPECT_EQ(fake.clipboard.text, "/a\r\n" + c.dropped + "\r\n/a\r\n");
      continue;
    }
    EXPECT_EQ(fake.clipboard.text, "/a\r\n/a\r\n") << c.dropped;
    ASSERT_EQ(fake.messages.shown.size(), 1u) << c.dropped;
    EXPECT_EQ(fake.messages.shown[0].text,
              std::string("Der Verzeichnisname '") + c.shown +
                  "'\renthält ungültige Zeichen und wird daher nicht berücksichtigt.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kNone);
  }
}

TEST_F(MainFormDrop, FailureEndsTheDropCleanlyAndLeaksNothingIntoTheNext) {
  auto& fs = fake.files;
  fs.AddFile("/a");
  fs.AddDir("/D");
  fs.AddFile("/D/bad");
  fs.AddFile("/z");
  // What the walk cannot go on from (the sorting library unavailable, say) ends the drop,
  // and the program goes on.
  fs.before_entry_attr = [](const std::string&) { throw std::runtime_error("Etwas anderes"); };
  ASSERT_TRUE(DropPaths({"/a", "/D", "/z"}));
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Die Namen konnten nicht gesammelt werden.\rEtwas anderes\rDie Zwischenablage wurde "
            "nicht verändert.");
  EXPECT_TRUE(fake.clipboard.operations.empty());
  EXPECT_EQ(fake.sound.beeps, 0);
  EXPECT_EQ(form.Liste[0].ListCount(), 0u);
  EXPECT_EQ(form.Image1->frameShape(), QFrame::NoFrame);
  fs.before_entry_attr = nullptr;

  ASSERT_TRUE(DropPaths({"/z"}));
  EXPECT_EQ(fake.clipboard.text, "/z\r\n");
}

TEST_F(MainFormDrop, WhatTheListLacksIsToldOnceAfterTheTextIsWritten) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/f");
  fs.AddDir("/D/zu");
  fs.FailListing("/D/zu", platform::kErrPathFileAccess);
  fs.AddFile("/D/kaputt\xFF.txt");
  fs.AddDir("/E");
  fs.AddFile("/E/zeile\numbruch.txt");
  fake.messages.on_show = [this] {
    EXPECT_EQ(fake.clipboard.text, "/D\r\n/D/f\r\n/D/zu\r\n/E\r\n");
  };
  ASSERT_TRUE(DropPaths({"/D", "/E"}));
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text, WalkNotesText([] {
              WalkNotes notes;
              notes.unreadable_dirs.Add("Zugriff verweigert", "/D/zu");
              notes.unshowable_names.Add("/D/kaputt\\xFF.txt");
              notes.unshowable_names.Add("/E/zeile\\numbruch.txt");
              return notes;
            }()));
  EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);

  // Nothing of it reaches the next drop, nor a drop that fails.
  fake.messages.shown.clear();
  fake.messages.on_show = nullptr;
  ASSERT_TRUE(DropPaths({"/D/f"}));
  EXPECT_TRUE(fake.messages.shown.empty());
  fs.FailAttr("/D/f", platform::kErrOther, EIO);
  ASSERT_TRUE(DropPaths({"/D"}));
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "1 Verzeichnis konnte nicht gelesen werden (Zugriff verweigert):\r/D/zu\r"
            "Ihre Inhalte fehlen in der Liste.\r\r"
            "1 Eintrag ließ sich nicht lesen (Eingabe-/Ausgabefehler):\r/D/f\r"
            "Er fehlt in der Liste.\r\r"
            "1 Name lässt sich nicht als eine Textzeile schreiben und fehlt in der Liste:\r"
            "/D/kaputt\\xFF.txt\r"
            "Zeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. Nach "
            "dem Umbenennen erscheinen sie in der Liste.");
}

TEST_F(MainFormDrop, SecondDropIsRefusedWhileOneRunsAndEndeStopsIt) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddDir("/D/S");
  fs.AddFile("/D/S/f");
  fs.AddFile("/x");
  bool second_accepted = true;
  bool asked_to_close = false;
  fake.events.on_yield = [&] {
    if (asked_to_close) return;
    asked_to_close = true;
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile("/x")});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.Image1, &enter);
    second_accepted = enter.isAccepted();
    form.Btn[4]->click();
  };
  ASSERT_TRUE(DropPaths({"/D"}));
  EXPECT_FALSE(second_accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(fake.clipboard.operations.empty());
  EXPECT_EQ(fake.sound.beeps, 0);
  EXPECT_EQ(fake.files.listed.size(), 1u);  // stopped at the first yield
  EXPECT_EQ(form.Liste[0].ListCount(), 0u);
}

TEST_F(MainFormDrop, DropDataAtTheBoundary) {
  auto& fs = fake.files;
  fs.AddDir("/Grüße und mehr");
  fs.AddFile("/Grüße und mehr/a b.txt");
  fs.AddFile("/x");
  const char* const kKept = nullptr;
  const struct {
    const char* format;
    QByteArray data;
    const char* text;  // the clipboard text, or kKept: it stays, and a message says why
  } cases[] = {
      {"text/uri-list", "# dropped\r\nfile:///x\r\n# end\r\n", "/x\r\n"},
      {"text/uri-list", "file://localhost/x\r\n", "/x\r\n"},
      {"text/uri-list", "file:///Gr%C3%BC%C3%9Fe%20und%20mehr/a%20b.txt\r\n",
       "/Grüße und mehr/a b.txt\r\n"},
      {"text/uri-list", "file:///Gr%C3%BC%C3%9Fe%20und%20mehr/\r\n",
       "/Grüße und mehr\r\n/Grüße und mehr/a b.txt\r\n"},
      {"text/uri-list", "", kKept},
      {"text/uri-list", "trash:///x\r\n", kKept},
      {"text/uri-list", "http://www.vostrand.example/x\r\n", kKept},
      {"x-special/gnome-copied-files", "copy\nfile:///x", "/x\r\n"},
  };
  for (const auto& c : cases) {
    fake.messages.shown.clear();
    fake.clipboard.text = "alt";
    auto mime = std::make_unique<QMimeData>();
    mime->setData(c.format, c.data);
    ASSERT_TRUE(Drop(mime.get()));
    if (c.text == kKept) {
      ASSERT_EQ(fake.messages.shown.size(), 1u) << c.data.constData();
      EXPECT_EQ(fake.clipboard.text, "alt");
    } else {
      EXPECT_TRUE(fake.messages.shown.empty()) << c.data.constData();
      EXPECT_EQ(fake.clipboard.text, c.text) << c.data.constData();
    }
  }
  // Names arrive as the bytes they are; one that is no text is reported with its escapes, and
  // so is a path with U+FFFD that names nothing, as a file manager sends for such a name:
  // both in one message.
  auto mime = std::make_unique<QMimeData>();
  mime->setData("text/uri-list",
                "file:///caf%E9\r\nfile:///x\r\nfile:///caf%EF%BF%BD\r\nfile:///x\r\n");
  ASSERT_TRUE(Drop(mime.get()));
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_NE(fake.messages.shown[0].text.find("ungültige Zeichen im Namen: /caf\\xE9\r"),
            std::string::npos);
  EXPECT_NE(fake.messages.shown[0].text.find("ungültige Zeichen im Namen: /caf\xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_EQ(fake.clipboard.text, "/x\r\n/x\r\n");
}

TEST_F(MainFormDrop, FilesPastedWithCtrlVAreTakenLikeADrop) {
  fake.files.AddFile("/a");
  fake.files.AddFile("/b");
  auto* copied = new QMimeData;
  copied->setData("x-special/gnome-copied-files", "copy\nfile:///b\nfile:///a");
  copied->setData("text/uri-list", "file:///b\r\nfile:///a\r\n");
  QGuiApplication::clipboard()->setMimeData(copied);
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::sendEvent(form.Btn[0], &paste);  // the focus is on a button
  for (int i = 0; i < 50 && fake.sound.beeps == 0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(fake.clipboard.text, "/b\r\n/a\r\n");
  EXPECT_EQ(fake.sound.beeps, 1);
}

TEST_F(MainFormDrop, TheOtherButtonsWorkDuringADropAndAnOptionClickAppliesToTheNamesThatFollow) {
  fake.files.AddFile("/a");
  fake.files.AddFile("/b");
  bool once = false;
  fake.events.on_yield = [&] {
    if (once) return;
    once = true;
    form.Btn[1]->click();  // "&Hilfe": no page beside the program, so its message
    form.Btn[2]->click();  // "&Info"
    QTimer::singleShot(0, [] {
      OptionForm::Loaded()->Opt[kUpperCase]->click();
      OptionForm::Loaded()->close();
    });
    form.Btn[0]->click();  // "&Optionen", modal until closed
  };
  ASSERT_TRUE(DropPaths({"/a", "/b"}));
  EXPECT_EQ(fake.clipboard.text, "/a\r\n/B\r\n");
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Die Online-Hilfe konnte leider nicht gefunden werden ...");
  ASSERT_NE(InfoFormFreeware::Loaded(), nullptr);
  InfoFormFreeware::Loaded()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainFormDrop, ALongDropShowsItsProgressAndEscapeStopsIt) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  for (int i = 0; i < 4; ++i) {
    fs.AddDir("/D/S" + std::to_string(i));
    fs.AddFile("/D/S" + std::to_string(i) + "/f");
  }
  fs.AddFile("/D/a");
  // The window gets its turn after each folder, as on a slow disk: the first turn lasts past
  // the first tick of the progress; at the second the walk waits until the progress shows.
  const QString idle_title = QStringLiteral("Namvoro!");
  QStringList titles;
  std::vector<bool> busy;
  QElapsedTimer since_drop;
  qint64 first_turn_ms = 0;
  fake.events.on_yield = [&] {
    const bool first = titles.isEmpty();
    EXPECT_TRUE(testing::WaitFor([&] {
      QCoreApplication::processEvents();
      return first ? since_drop.elapsed() >= 350 : form.windowTitle() != idle_title;
    }));
    if (first) first_turn_ms = since_drop.elapsed();
    titles << form.windowTitle();
    busy.push_back(form.cursor().shape() == Qt::BusyCursor);
  };
  // Files only: the folders found count for nothing, so the title never counts them.
  SetFlags("10100101000110");
  since_drop.start();
  ASSERT_TRUE(DropPaths({"/D"}));
  ASSERT_EQ(titles.size(), 6);
  // Not within the first half second (unless the machine stalled that long before it).
  if (first_turn_ms < 500) {
    EXPECT_EQ(titles[0], idle_title);
    EXPECT_FALSE(busy[0]);
  }
  for (qsizetype i = 1; i < titles.size(); ++i) {
    EXPECT_TRUE(titles[i].startsWith(QString::fromUtf8("Namvoro! \u2013 ")) &&
                titles[i].endsWith(" Namen"))
        << titles[i].toStdString();
    EXPECT_LE(titles[i].split(' ')[2].toInt(), 5) << titles[i].toStdString();
    EXPECT_TRUE(busy[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(form.windowTitle(), "Namvoro!");  // back when the drop has ended
  EXPECT_NE(form.cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(fake.clipboard.text, "/D/a\r\n/D/S3/f\r\n/D/S2/f\r\n/D/S1/f\r\n/D/S0/f\r\n");

  // Escape during the walk: nothing reaches the clipboard, the window stays.
  fake.clipboard.operations.clear();
  fake.events.on_yield = [&] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form.Btn[0], &escape);
  };
  ASSERT_TRUE(DropPaths({"/D"}));
  EXPECT_TRUE(fake.clipboard.operations.empty());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(fake.sound.beeps, 1);
  EXPECT_EQ(form.Liste[0].ListCount(), 0u);
}

TEST(MessageBoxes, AMessageWithAPathOfAMegabyteFitsTheScreen) {
  const std::string path = "/tmp/" + std::string(1 << 20, 'x') + "/ende.txt";
  QRect shown;
  QRect screen;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    shown = box->frameGeometry();
    screen = box->screen()->availableGeometry();
    box->close();
  });
  platform::QtMessageBox().Show(
      "Die Namen konnten nicht gesammelt werden.\r" + path + "\rDer Pfad ist zu lang",
      platform::MsgIcon::kInformation, "Namvoro!");
  EXPECT_LE(shown.width(), screen.width());
  EXPECT_LE(shown.height(), screen.height());
  EXPECT_GT(shown.height(), 0);
}

TEST_F(MainFormDrop, MoveOnlyDragsAreRefused) {
  auto mime = std::make_unique<QMimeData>();
  mime->setUrls({QUrl::fromLocalFile("/x")});
  EXPECT_FALSE(Drop(mime.get(), Qt::MoveAction));
}

// A tree made up as it is listed, so that a large one costs the test no memory: /G holds
// the folders S0 to S3, each with `files` files of long names. `on_entry` runs before each
// file's attributes are read.
class GeneratedTree final : public platform::FileSystem {
 public:
  explicit GeneratedTree(int files) : files_(files) {}
  int GetAttr(const std::string& /*path*/) override { return platform::kDirectory; }
  const std::string& Dir(const std::string& path, int /*mask*/) override {
    top_ = path == "/G/";
    next_ = 0;
    id_ = platform::DirId{7, std::hash<std::string>()(path)};
    return Dir();
  }
  const std::string& Dir() override {
    const int count = top_ ? 4 : files_;
    name_ = next_ == count ? std::string()
            : top_         ? "S" + std::to_string(next_)
                           : std::to_string(next_) + std::string(200, 'x');
    ++next_;
    return name_;
  }
  platform::DirId ListedDirId() override { return id_; }
  int EntryAttr(const std::string& /*full_path*/) override {
    if (on_entry) on_entry();
    return top_ ? platform::kDirectory : platform::kArchive;
  }
  std::function<void()> on_entry;

 private:
  int files_;
  bool top_ = false;
  int next_ = 0;
  platform::DirId id_;
  std::string name_;
};

// Resident memory of this process.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(MainFormDrop, MemoryGoesBackAtOnceWhenADropIsStoppedOrRunsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
#endif
  constexpr std::size_t kMiB = 1024 * 1024;
  GeneratedTree tree(50000);  // 4 x 50,000 paths of about 215 bytes: over 40 MiB
  fake.UseFiles(&tree);
  SetFlags("01100011000110");  // sorted, so the names are kept twice over
  std::size_t peak = 0;
  const auto measure = [&] { peak = std::max(peak, ResidentBytes()); };
  const struct {
    const char* how;
    std::function<void()> on_yield;
    std::function<void()> on_entry;
    const char* message;  // start of the message shown, "" for none
  } cases[] = {
      {"Escape after three folders",
       [&] {
         measure();
         if (AAI::FoundFiles.UBound() == 150000) {
           QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
           QCoreApplication::sendEvent(form.Btn[0], &escape);
         }
       },
       nullptr, ""},
      {"out of memory in the last folder", [&] { measure(); },
       [&, entries = 0]() mutable {
         if (++entries == 180000) throw std::bad_alloc();
       },
       "Für so viele Namen reicht der Speicher nicht."},
  };
  for (const auto& c : cases) {
    fake.messages.shown.clear();
    fake.clipboard.operations.clear();
    platform::ReturnFreeMemory();
    const std::size_t idle = ResidentBytes();
    peak = idle;
    fake.events.on_yield = c.on_yield;
    tree.on_entry = c.on_entry;
    std::size_t when_told = 0;
    fake.messages.on_show = [&] { when_told = ResidentBytes(); };
    ASSERT_TRUE(DropPaths({"/G"}));
    const std::size_t after = ResidentBytes();
    EXPECT_TRUE(fake.clipboard.operations.empty()) << c.how;
    EXPECT_GT(peak, idle + 30 * kMiB) << c.how;  // the drop did hold the names
    EXPECT_LT(after, idle + 4 * kMiB) << c.how << ": " << (after - idle) / kMiB << " MiB kept";
    if (*c.message == 0) {
      EXPECT_TRUE(fake.messages.shown.empty()) << c.how;
    } else {
      ASSERT_EQ(fake.messages.shown.size(), 1u) << c.how;
      EXPECT_EQ(fake.messages.shown[0].text.find(c.message), 0u) << c.how;
      EXPECT_LT(when_told, idle + 4 * kMiB) << c.how;  // given back before the message
    }
  }
  fake.UseFiles(nullptr);
}

TEST_F(MainFormDrop, RealFoldersSortedWithoutPath) {
  platform::PosixFileSystem real;
  fake.UseFiles(&real);
  testing::TempDir tmp;
  tmp.MakeFile("Daten/b.txt");
  tmp.MakeFile("Daten/A.txt");
  tmp.MakeFile("Daten/Neu/c.txt");
  tmp.MakeFile("Daten/.versteckt");
  SetFlags(kDefaultFlags);
  ASSERT_TRUE(DropPaths({tmp.Path() + "/Daten"}));
  EXPECT_EQ(fake.clipboard.text, "A.txt\r\nb.txt\r\nc.txt\r\n");
  fake.UseFiles(nullptr);
}

}  // namespace
}  // namespace namvoro
