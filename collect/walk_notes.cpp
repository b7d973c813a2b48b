#include "collect/walk_notes.h"

#include "shell/strings.h"

namespace namvoro {

void NotedPaths::Add(std::string_view path) {
  ++count_;
  if (named_.size() < kNamed) named_.emplace_back(path);
}

void NotedPaths::Clear() {
  count_ = 0;
  named_.clear();
  named_.shrink_to_fit();
}

void WalkNotes::Clear() {
  unreadable_dirs.Clear();
  unshowable_names.Clear();
  vanished.Clear();
}

WalkNotes& DropNotes() {
  static WalkNotes notes;
  return notes;
}

namespace {

// One part of the message: the headline for one or for several paths, the paths named, and
// a closing line.
void AppendSection(std::string& text, const NotedPaths& paths, const char* one, const char* many,
                   const char* closing) {
  if (paths.Count() == 0) return;
  if (!text.empty()) text += "\r\r";
  text += paths.Count() == 1 ? std::string(one) : GroupThousands(paths.Count()) + many;
  for (const std::string& path : paths.Named()) text += "\r" + path;
  if (paths.Count() > paths.Named().size()) text += "\r...";
  text += "\r";
  text += closing;
}

}  // namespace

std::string WalkNotesText(const WalkNotes& notes) {
  std::string text;
  AppendSection(text, notes.unreadable_dirs,
                "1 Verzeichnis konnte nicht gelesen werden (Zugriff verweigert):",
                " Verzeichnisse konnten nicht gelesen werden (Zugriff verweigert):",
                "Ihre Inhalte fehlen in der Liste.");
  AppendSection(text, notes.unshowable_names,
                "1 Name lässt sich nicht als eine Textzeile schreiben und fehlt in der Liste:",
                " Namen lassen sich nicht als eine Textzeile schreiben und fehlen in der Liste:",
                "Zeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. "
                "Nach dem Umbenennen erscheinen sie in der Liste.");
  AppendSection(text, notes.vanished,
                "1 Eintrag ist während des Sammelns verschwunden und fehlt in der Liste:",
                " Einträge sind während des Sammelns verschwunden und fehlen in der Liste:",
                "Ein anderes Programm hat sie gelöscht, umbenannt oder verschoben.");
  return text;
}

}  // namespace namvoro
