// The drop pipeline, driven by drop events delivered to the drop picture.
#include "forms/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "forms/drop_image.h"
#include "forms/info_form_freeware.h"
#include "forms/option_form.h"
#include "forms/program_forms.h"
#include "options/module1.h"
#include "platform/qt_services.h"
#include "tests/support/fakes.h"
#include "tests/support/flags.h"
#include "tests/support/wait.h"
#include "work/stop.h"

namespace namvoro {
namespace {

using Module1::OptionFlags;

using testing::kDefaultFlags;
using testing::kEverything;
using testing::SetFlags;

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

// A list without a line would wipe what the user had copied: the clipboard keeps it, and
// one message says why nothing was collected.
TEST_F(MainFormDrop, AnEmptyResultKeepsTheClipboardAndSaysWhy) {
  auto& fs = fake.files;
  fs.AddFile("/a.txt");
  fs.AddDir("/leer");
  const struct {
    const char* flags;
    QByteArray uri_list;
    const char* why;  // the end of the message
  } cases[] = {
      {kEverything, "", "\rEs kamen keine Datei- oder Verzeichnisnamen an."},
      {kEverything, "# nur ein Kommentar\r\n", "\rEs kamen keine Datei- oder Verzeichnisnamen an."},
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

TEST_F(MainFormDrop, NonFilePayloadsGetTheirMessageAndChangeNothing) {
  auto text = std::make_unique<QMimeData>();
  text->setText("hallo");
  auto web = std::make_unique<QMimeData>();
  web->setUrls({QUrl("https://www.vostrand.example/")});
  // While the message waits, the title stays: no names are being collected.
  fake.messages.on_show = [this] {
    fake.clock.Advance(std::chrono::seconds(1));
    DoEvents();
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

// The messages of a drop come after its text is on the clipboard and the picture's border is
// gone, a dropped name's own message first.
TEST_F(MainFormDrop, MessagesComeAfterTheTextIsWritten) {
  fake.files.AddFile("/a");
  std::vector<std::string> clipboard_when_told;
  fake.messages.on_show = [&] {
    clipboard_when_told.push_back(fake.clipboard.text);
    EXPECT_EQ(form.Image1->frameShape(), QFrame::NoFrame);
  };
  ASSERT_TRUE(DropPaths({"/a", "/kaputt\xFF", "/fehlt"}));
  ASSERT_EQ(fake.messages.shown.size(), 2u);
  EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kNone);
  EXPECT_EQ(fake.messages.shown[1].text,
            "1 gewählter Eintrag fehlt in der Liste:\r"
            "Datei oder Verzeichnis nicht gefunden: /fehlt");
  EXPECT_EQ(fake.messages.shown[1].icon, platform::MsgIcon::kInformation);
  EXPECT_EQ(clipboard_when_told, (std::vector<std::string>{"/a\r\n", "/a\r\n"}));
  EXPECT_EQ(fake.sound.beeps, 1);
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

  // Pasted text is refused in words of pasting; nothing was dragged.
  QGuiApplication::clipboard()->setText("nur Text");
  QCoreApplication::sendEvent(form.Btn[0], &paste);
  for (int i = 0; i < 50 && fake.messages.shown.empty(); ++i) QCoreApplication::processEvents();
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text, "Bitte nur Dateien und Verzeichnisse einfügen.");
  EXPECT_EQ(fake.clipboard.text, "/b\r\n/a\r\n");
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
  // Each turn of the window comes 200 ms after the last, as on a slow disk; each records the
  // window as the turn before left it.
  const QString idle_title = QStringLiteral("Namvoro!");
  QStringList titles;
  std::vector<bool> busy;
  fake.events.on_yield = [&] {
    titles << form.windowTitle();
    busy.push_back(form.cursor().shape() == Qt::BusyCursor);
    fake.clock.Advance(std::chrono::milliseconds(200));
  };
  // Files only: the folders found count for nothing, so the title never counts them.
  SetFlags("10100101000110");
  ASSERT_TRUE(DropPaths({"/D"}));
  ASSERT_EQ(titles.size(), 6);
  // Not within the first half second: the progress shows from the third turn on.
  for (qsizetype i = 0; i < titles.size(); ++i) {
    if (i < 3) {
      EXPECT_EQ(titles[i], idle_title);
      EXPECT_FALSE(busy[static_cast<std::size_t>(i)]);
      continue;
    }
    const int count = titles[i].split(' ')[2].toInt();
    EXPECT_TRUE(titles[i].startsWith(QString::fromUtf8("Namvoro! \u2013 ")) &&
                titles[i].endsWith(count == 1 ? " Name" : " Namen"))
        << titles[i].toStdString();
    EXPECT_LE(count, 5) << titles[i].toStdString();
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

// What later starts hand over waits for a running drop, then runs as a drop of its own, in
// the order it came; starts a moment apart give one list, as a file manager starts the
// program once for each part of one selection. A window that is closing refuses them.
TEST_F(MainFormDrop, HandedOverFilesWaitForTheRunningDropAndAreNeverLost) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/f");
  fs.AddFile("/x");
  fs.AddFile("/y");
  SetFlags(kDefaultFlags);
  std::vector<std::string> answers;
  fake.events.on_yield = [&] {
    if (!answers.empty()) return;
    answers.push_back(form.TakeHandover({"/x"}, ""));
    answers.push_back(form.TakeHandover({"/y"}, ""));
    answers.push_back(form.TakeHandover({}, ""));
  };
  const std::vector<std::string>& texts = fake.clipboard.texts;
  ASSERT_TRUE(DropPaths({"/D"}));
  EXPECT_EQ(answers, std::vector<std::string>(3, "ok\n"));
  EXPECT_TRUE(testing::WaitFor([&] {
    QCoreApplication::processEvents();
    return texts.size() == 2 && !form.DropRunning();
  }));
  EXPECT_EQ(texts, (std::vector<std::string>{"f\r\n", "x\r\ny\r\n"}));
  // A later start after the list is made gives a list of its own.
  EXPECT_EQ(form.TakeHandover({"/y"}, ""), "ok\n");
  EXPECT_TRUE(testing::WaitFor([&] {
    QCoreApplication::processEvents();
    return texts.size() == 3 && !form.DropRunning();
  }));
  EXPECT_EQ(texts.back(), "y\r\n");

  form.close();
  const std::string refused = form.TakeHandover({"/x"}, "");
  EXPECT_TRUE(refused.starts_with("no\n")) << refused;
}

}  // namespace
}  // namespace namvoro
