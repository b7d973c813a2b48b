/*
 * Tests WalkNotesText and EmptyListText, which turn collected WalkNotes into a German report. Each
 * kind of note becomes one part: a headline with its count, some of its paths, and for most kinds
 * a closing line. Lines are joined by "\r" and parts are separated by an empty line ("\r\r"). A
 * kind with no entries adds nothing. EmptyListText always opens with the same two-line head and
 * adds a reason taken from the DropTally, or the notes' own parts.
 */
#include "collect/walk_notes.h"

#include <gtest/gtest.h>

namespace namvoro {
namespace {

TEST(WalkNotesText, NothingToSayOrOnePartPerKindWithTheFirstFewNamed) {
  WalkNotes notes;
  // Notes with no entries yield an empty string, not a headline with count 0.
  EXPECT_EQ(WalkNotesText(notes), "");

  notes.unreadable_dirs.Add("Zugriff verweigert", "/a/zu");
  EXPECT_EQ(WalkNotesText(notes),
            "1 Verzeichnis konnte nicht gelesen werden (Zugriff verweigert):\r/a/zu\r"
            "Sein Inhalt fehlt in der Liste.");

  // 1234 entries run well past the named cap. The count stays complete and is printed with a dot
  // as thousands separator ("1.234"). Only the first paths are listed, then a "..." line. The
  // "\\xFF" is a literal backslash text, not a byte.
  for (int i = 0; i < 1234; ++i) notes.unshowable_names.Add("/a/n" + std::to_string(i) + "\\xFF");
  // Add keeps counting past the cap, but Named() stops at kNamed entries.
  EXPECT_EQ(notes.unshowable_names.Named().size(), NotedPaths::kNamed);
  const std::string text = WalkNotesText(notes);
  // find rather than equality: the part's closing line and any later parts follow this fragment,
  // and the expected text also shows the blank line separating it from the unreadable-directory
  // part before it.
  EXPECT_NE(text.find("Sein Inhalt fehlt in der Liste.\r\r1.234 Namen lassen sich nicht als "
                      "eine Textzeile schreiben und fehlen in der Liste:\r/a/n0\\xFF\r/a/n1\\xFF\r"
                      "/a/n2\\xFF\r...\r"),
            std::string::npos)
      << text;

  notes.vanished.Add("/a/tmp1");
  notes.vanished.Add("/a/tmp2");
  const std::string with_vanished = WalkNotesText(notes);
  // The vanished part is added last, so it ends the text after the unshowable-names part.
  EXPECT_TRUE(with_vanished.ends_with(
      "\r\r2 Einträge sind während des Sammelns verschwunden und fehlen in der Liste:\r/a/tmp1\r"
      "/a/tmp2\rEin anderes Programm hat sie gelöscht, umbenannt oder verschoben."))
      << with_vanished;

  // Clear empties every kind, so the text is empty again and Empty() agrees.
  notes.Clear();
  EXPECT_EQ(WalkNotesText(notes), "");
  EXPECT_TRUE(notes.Empty());
}

TEST(WalkNotesText, ChosenItemsComeFirstAndFailuresAreGroupedByReasonInTheOrderMet) {
  WalkNotes notes;
  notes.failed_entries.Add("Eingabe-/Ausgabefehler", "/d/a");
  notes.failed_entries.Add("Ungültiges Argument", "/proc/9/net");
  notes.failed_entries.Add("Eingabe-/Ausgabefehler", "/d/b");
  notes.unreadable_dirs.Add("Eingabe-/Ausgabefehler", "/d/c");
  notes.dropped.Add("Datei oder Verzeichnis nicht gefunden: /home/u/weg.txt");
  notes.dropped.Add("liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///alt.txt");
  // Count covers every entry of the kind, whatever its reason: 2 + 1 = 3.
  EXPECT_EQ(notes.failed_entries.Count(), 3u);
  // Dropped items come first and have no closing line. Failed entries are split by reason in the
  // order each reason was first met. "/d/b", added after "Ungültiges Argument", still joins the
  // earlier "Eingabe-/Ausgabefehler" group.
  EXPECT_EQ(WalkNotesText(notes),
            "2 gewählte Einträge fehlen in der Liste:\r"
            "Datei oder Verzeichnis nicht gefunden: /home/u/weg.txt\r"
            "liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///alt.txt\r\r"
            "1 Verzeichnis konnte nicht gelesen werden (Eingabe-/Ausgabefehler):\r/d/c\r"
            "Sein Inhalt fehlt in der Liste.\r\r"
            "2 Einträge ließen sich nicht lesen (Eingabe-/Ausgabefehler):\r/d/a\r/d/b\r"
            "Sie fehlen in der Liste.\r\r"
            "1 Eintrag ließ sich nicht lesen (Ungültiges Argument):\r/proc/9/net\r"
            "Er fehlt in der Liste.");

  // The user chose each dropped item, so more of them are named than of the walk's finds.
  for (int i = 0; i < 20; ++i) notes.dropped.Add("nicht gefunden: /x" + std::to_string(i));
  // Dropped items have their own cap, WalkNotes::kDroppedNamed, and their count still reaches 2 +
  // 20 = 22.
  EXPECT_EQ(notes.dropped.Named().size(), WalkNotes::kDroppedNamed);
  EXPECT_EQ(notes.dropped.Count(), 22u);
}

// Each part's headline and closing line agree with its count, for one path and for two.
TEST(WalkNotesText, EveryPartAgreesWithItsCount) {
  // Builds fresh notes holding `count` paths "/p1" … through one kind's adder, so each kind's text
  // is checked in isolation.
  const auto only = [](void (*add)(WalkNotes&, const std::string&), int count) {
    WalkNotes notes;
    for (int i = 1; i <= count; ++i) add(notes, "/p" + std::to_string(i));
    return WalkNotesText(notes);
  };
  // Each row pairs a kind's adder with its expected text for one path and for two. This checks
  // that the singular and plural wording (Eintrag/Einträge, ihn/sie, fehlt/fehlen) follows the
  // count.
  const struct {
    void (*add)(WalkNotes&, const std::string&);
    const char* one;
    const char* two;
  } cases[] = {
      {[](WalkNotes& n, const std::string& p) { n.dropped.Add(p); },
       "1 gewählter Eintrag fehlt in der Liste:\r/p1",
       "2 gewählte Einträge fehlen in der Liste:\r/p1\r/p2"},
      {[](WalkNotes& n, const std::string& p) { n.unreadable_dirs.Add("Zugriff verweigert", p); },
       "1 Verzeichnis konnte nicht gelesen werden (Zugriff verweigert):\r/p1\r"
       "Sein Inhalt fehlt in der Liste.",
       "2 Verzeichnisse konnten nicht gelesen werden (Zugriff verweigert):\r/p1\r/p2\r"
       "Ihre Inhalte fehlen in der Liste."},
      {[](WalkNotes& n, const std::string& p) {
         n.failed_entries.Add("Eingabe-/Ausgabefehler", p);
       },
       "1 Eintrag ließ sich nicht lesen (Eingabe-/Ausgabefehler):\r/p1\rEr fehlt in der Liste.",
       "2 Einträge ließen sich nicht lesen (Eingabe-/Ausgabefehler):\r/p1\r/p2\r"
       "Sie fehlen in der Liste."},
      {[](WalkNotes& n, const std::string& p) { n.unshowable_names.Add(p); },
       "1 Name lässt sich nicht als eine Textzeile schreiben und fehlt in der Liste:\r/p1\r"
       "Zeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. Nach dem "
       "Umbenennen erscheint er in der Liste.",
       "2 Namen lassen sich nicht als eine Textzeile schreiben und fehlen in der Liste:\r/p1\r"
       "/p2\rZeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. Nach "
       "dem Umbenennen erscheinen sie in der Liste."},
      {[](WalkNotes& n, const std::string& p) { n.vanished.Add(p); },
       "1 Eintrag ist während des Sammelns verschwunden und fehlt in der Liste:\r/p1\r"
       "Ein anderes Programm hat ihn gelöscht, umbenannt oder verschoben.",
       "2 Einträge sind während des Sammelns verschwunden und fehlen in der Liste:\r/p1\r/p2\r"
       "Ein anderes Programm hat sie gelöscht, umbenannt oder verschoben."},
      {[](WalkNotes& n, const std::string& p) { n.undetailed.Add(p); },
       "1 Eintrag ließ Größe und Datum nicht lesen; seine Felder bleiben leer:\r/p1",
       "2 Einträge ließen Größe und Datum nicht lesen; ihre Felder bleiben leer:\r/p1\r/p2"},
  };
  for (const auto& c : cases) {
    // Zero entries of any kind give no part at all.
    EXPECT_EQ(only(c.add, 0), "");
    EXPECT_EQ(only(c.add, 1), c.one);
    EXPECT_EQ(only(c.add, 2), c.two);
  }
}

// The reason line depends on the tally. No items means nothing arrived. Directories only, with
// files dropped, blames the directory-names choice. File names only, with unexpanded directories,
// adds the hint to resolve directories. With expanded directories it says they held nothing, in
// singular or plural wording.
TEST(EmptyListText, SaysWhyNoNameWasCollected) {
  const std::string head =
      "Es wurde kein Name gesammelt.\rDie Zwischenablage wurde nicht verändert.";
  WalkNotes none;
  const struct {
    DropTally tally;
    const char* why;
  } cases[] = {
      {{.items = 0}, "\rEs kamen keine Datei- oder Verzeichnisnamen an."},
      {{.items = 2, .files = 2, .dir_names_only = true},
       "\rUnter „Auswahl“ ist „Verzeichnisnamen“ gewählt: Dateinamen kommen nicht in die Liste."},
      {{.items = 1, .dirs = 1, .file_names_only = true},
       "\rUnter „Auswahl“ ist „Dateinamen“ gewählt: Verzeichnisnamen kommen nicht in die Liste."
       "\rWas in einem gewählten Ordner liegt, kommt nur mit „Verzeichnisse auflösen“ in die "
       "Liste."},
      {{.items = 1, .dirs = 1, .expanded_dirs = 1, .file_names_only = true},
       "\rUnter „Auswahl“ ist „Dateinamen“ gewählt: Verzeichnisnamen kommen nicht in die Liste."
       "\rIm gewählten Ordner wurde nichts gefunden."},
      {{.items = 2, .dirs = 5, .expanded_dirs = 2, .file_names_only = true},
       "\rUnter „Auswahl“ ist „Dateinamen“ gewählt: Verzeichnisnamen kommen nicht in die Liste."
       "\rDie gewählten Ordner enthalten keine Dateien."},
  };
  for (const auto& c : cases) {
    // Streaming `why` names the failing case in the test output.
    EXPECT_EQ(EmptyListText(c.tally, none), head + c.why) << c.why;
  }
  // Items that could not be used say so themselves.
  WalkNotes notes;
  notes.dropped.Add("liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///a");
  // With only `.items` set, the tally gives no reason line here, so the dropped part follows the
  // head after an empty line.
  EXPECT_EQ(EmptyListText({.items = 1}, notes),
            head +
                "\r\r1 gewählter Eintrag fehlt in der Liste:\r"
                "liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///a");
}

}  // namespace
}  // namespace namvoro
