#include "collect/walk_notes.h"

#include <gtest/gtest.h>

namespace namvoro {
namespace {

TEST(WalkNotesText, NothingToSayOrOnePartPerKindWithTheFirstFewNamed) {
  WalkNotes notes;
  EXPECT_EQ(WalkNotesText(notes), "");

  notes.unreadable_dirs.Add("/a/zu");
  EXPECT_EQ(WalkNotesText(notes),
            "1 Verzeichnis konnte nicht gelesen werden (Zugriff verweigert):\r/a/zu\r"
            "Ihre Inhalte fehlen in der Liste.");

  for (int i = 0; i < 1234; ++i) notes.unshowable_names.Add("/a/n" + std::to_string(i) + "\\xFF");
  EXPECT_EQ(notes.unshowable_names.Named().size(), NotedPaths::kNamed);
  const std::string text = WalkNotesText(notes);
  EXPECT_NE(text.find("Ihre Inhalte fehlen in der Liste.\r\r1.234 Namen lassen sich nicht als "
                      "eine Textzeile schreiben und fehlen in der Liste:\r/a/n0\\xFF\r/a/n1\\xFF\r"
                      "/a/n2\\xFF\r...\r"),
            std::string::npos)
      << text;

  notes.vanished.Add("/a/tmp1");
  notes.vanished.Add("/a/tmp2");
  const std::string with_vanished = WalkNotesText(notes);
  EXPECT_TRUE(with_vanished.ends_with(
      "\r\r2 Einträge sind während des Sammelns verschwunden und fehlen in der Liste:\r/a/tmp1\r"
      "/a/tmp2\rEin anderes Programm hat sie gelöscht, umbenannt oder verschoben."))
      << with_vanished;

  notes.Clear();
  EXPECT_EQ(WalkNotesText(notes), "");
}

}  // namespace
}  // namespace namvoro
