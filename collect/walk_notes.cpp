#include "collect/walk_notes.h"

#include "shell/strings.h"

namespace namvoro {

void NotedPaths::Add(std::string_view path) {
  ++count_;
  if (named_.size() < most_named_) named_.emplace_back(path);
}

void NotedPaths::Clear() {
  count_ = 0;
  named_.clear();
  named_.shrink_to_fit();
}

void NotedByReason::Add(std::string_view reason, std::string_view path) {
  // A handful of reasons at most: a search through them costs less than a map.
  for (auto& [known, paths] : groups_) {
    if (known == reason) {
      paths.Add(path);
      return;
    }
  }
  groups_.emplace_back(std::string(reason), NotedPaths());
  groups_.back().second.Add(path);
}

std::size_t NotedByReason::Count() const {
  std::size_t count = 0;
  for (const auto& group : groups_) count += group.second.Count();
  return count;
}

void NotedByReason::Clear() {
  groups_.clear();
  groups_.shrink_to_fit();
}

bool WalkNotes::Empty() const {
  return dropped.Count() == 0 && unreadable_dirs.Count() == 0 && failed_entries.Count() == 0 &&
         unshowable_names.Count() == 0 && vanished.Count() == 0 && undetailed.Count() == 0;
}

void WalkNotes::Clear() {
  dropped.Clear();
  unreadable_dirs.Clear();
  failed_entries.Clear();
  unshowable_names.Clear();
  vanished.Clear();
  undetailed.Clear();
}

WalkNotes& DropNotes() {
  static WalkNotes notes;
  return notes;
}

namespace {

// The words of one part of the message for one path and for several: the headline, and a
// closing line, if any, whose pronoun agrees with the headline's count.
struct SectionWords {
  std::string one;
  std::string many;  // after the count
  const char* closing_one = "";
  const char* closing_many = "";
};

// One part of the message: the headline, the paths named, and the closing line.
void AppendSection(std::string& text, const NotedPaths& paths, const SectionWords& words) {
  if (paths.Count() == 0) return;
  if (!text.empty()) text += "\r\r";
  const bool one = paths.Count() == 1;
  text += one ? words.one : GroupThousands(paths.Count()) + words.many;
  for (const std::string& path : paths.Named()) text += "\r" + path;
  if (paths.Count() > paths.Named().size()) text += "\r...";
  const char* closing = one ? words.closing_one : words.closing_many;
  if (*closing != '\0') text += std::string("\r") + closing;
}

}  // namespace

std::string WalkNotesText(const WalkNotes& notes) {
  std::string text;
  AppendSection(
      text, notes.dropped,
      {"1 gewählter Eintrag fehlt in der Liste:", " gewählte Einträge fehlen in der Liste:"});
  for (const auto& [reason, paths] : notes.unreadable_dirs.Groups()) {
    AppendSection(text, paths,
                  {"1 Verzeichnis konnte nicht gelesen werden (" + reason + "):",
                   " Verzeichnisse konnten nicht gelesen werden (" + reason + "):",
                   "Sein Inhalt fehlt in der Liste.", "Ihre Inhalte fehlen in der Liste."});
  }
  for (const auto& [reason, paths] : notes.failed_entries.Groups()) {
    AppendSection(text, paths,
                  {"1 Eintrag ließ sich nicht lesen (" + reason + "):",
                   " Einträge ließen sich nicht lesen (" + reason + "):", "Er fehlt in der Liste.",
                   "Sie fehlen in der Liste."});
  }
  AppendSection(text, notes.unshowable_names,
                {"1 Name lässt sich nicht als eine Textzeile schreiben und fehlt in der Liste:",
                 " Namen lassen sich nicht als eine Textzeile schreiben und fehlen in der Liste:",
                 "Zeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. "
                 "Nach dem Umbenennen erscheint er in der Liste.",
                 "Zeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. "
                 "Nach dem Umbenennen erscheinen sie in der Liste."});
  AppendSection(text, notes.vanished,
                {"1 Eintrag ist während des Sammelns verschwunden und fehlt in der Liste:",
                 " Einträge sind während des Sammelns verschwunden und fehlen in der Liste:",
                 "Ein anderes Programm hat ihn gelöscht, umbenannt oder verschoben.",
                 "Ein anderes Programm hat sie gelöscht, umbenannt oder verschoben."});
  AppendSection(text, notes.undetailed,
                {"1 Eintrag ließ Größe und Datum nicht lesen; seine Felder bleiben leer:",
                 " Einträge ließen Größe und Datum nicht lesen; ihre Felder bleiben leer:"});
  return text;
}

std::string EmptyListText(const DropTally& tally, const WalkNotes& notes) {
  std::string text = "Es wurde kein Name gesammelt.\rDie Zwischenablage wurde nicht verändert.";
  std::string why;
  const auto say = [&why](const char* words) { why += std::string("\r") + words; };
  if (tally.items == 0) say("Es kamen keine Datei- oder Verzeichnisnamen an.");
  if (tally.dir_names_only && tally.files > 0) {
    say("Unter „Auswahl“ ist „Verzeichnisnamen“ gewählt: Dateinamen kommen nicht in die Liste.");
  }
  if (tally.file_names_only && tally.dirs > 0) {
    say("Unter „Auswahl“ ist „Dateinamen“ gewählt: Verzeichnisnamen kommen nicht in die Liste.");
    if (tally.expanded_dirs == 0) {
      say("Was in einem gewählten Ordner liegt, kommt nur mit „Verzeichnisse auflösen“ in die "
          "Liste.");
    }
  }
  if (tally.expanded_dirs > 0 && tally.files == 0) {
    const bool one = tally.expanded_dirs == 1;
    if (tally.dirs == tally.expanded_dirs) {
      say(one ? "Im gewählten Ordner wurde nichts gefunden."
              : "In den gewählten Ordnern wurde nichts gefunden.");
    } else if (tally.file_names_only) {
      say(one ? "Der gewählte Ordner enthält keine Dateien."
              : "Die gewählten Ordner enthalten keine Dateien.");
    }
  }
  if (tally.filtered_out > 0) {
    why += "\r" + (tally.filtered_out == 1
                       ? std::string("Die Filter im Format-Dialog haben 1 Eintrag ausgelassen.")
                       : "Die Filter im Format-Dialog haben " + GroupThousands(tally.filtered_out) +
                             " Einträge ausgelassen.");
  }
  text += why;
  const std::string lacking = WalkNotesText(notes);
  if (!lacking.empty()) text += "\r\r" + lacking;
  return text;
}

}  // namespace namvoro
