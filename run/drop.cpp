#include "run/drop.h"

#include <exception>
#include <new>
#include <utility>

#include "collect/aai.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "work/stop.h"

namespace namvoro {
namespace {

// Names added to the list between two yields to the event loop: a fraction of a millisecond
// of work. The event loop turns only every few milliseconds however often it is asked, so
// asking often costs little and no run of names outlasts a frame, whatever one name costs
// (a page of new memory, a longer name).
constexpr std::size_t kNamesBetweenYields = 2048;

// ExpandDirectory's flags as a drop passes them: each folder's results replace the last
// folder's, and an entry refused for access is noted, not passed over.
constexpr std::int16_t kResetResults = -1;
constexpr std::int16_t kNoteAccessErrors = 0;

const char* const kClipboardKept = "\rDie Zwischenablage wurde nicht verändert.";

}  // namespace

Drop::Drop(std::array<NameList, 2>& lists, DropOptions options)
    : lists_(lists), options_(options) {}

NameList& Drop::CurrentList() const {
  return lists_[static_cast<std::size_t>(Module1::ListIndex)];
}

DropResult Drop::Run(const DropItems& items, const DropProgress& progress) {
  DropNotes().Clear();
  tally_ = DropTally{};
  unshowable_items_.clear();
  // The whole list has one order and one format, those chosen when the drop starts.
  Module1::ListIndex = On(kSorted) ? 1 : 0;
  CurrentList().SetNaturalOrder(Chosen(kNaturalOrder));
  output_ = *options_.output;
  plain_ = PlainList(output_, Chosen(kLinuxLineEnd) ? LineEnd::kLf : LineEnd::kCrLf);
  with_details_ = NeedsDetails(output_);
  filter_.reset();
  if (Filters(output_)) {
    filter_.emplace(WalkFilter{NamePatterns(output_.include), NamePatterns(output_.exclude),
                               output_.max_depth});
  }
  DropResult result;
  if (output_.format == ListFormat::kTemplate) {
    if (std::string fault = TemplateFault(output_.entry_template); !fault.empty()) {
      result.messages.push_back({fault + kClipboardKept, platform::MsgIcon::kInformation});
      result.left_out = true;
      return result;
    }
  }

  platform::Clock& clock = *platform::Current().clock;
  const platform::Clock::TimePoint started = clock.Now();
  platform::Clock::TimePoint next_progress = started + kProgressAfter;
  const YieldWatch watch([&] {
    if (!progress) return;
    const platform::Clock::TimePoint now = clock.Now();
    if (now < next_progress) return;
    next_progress = now + kProgressEvery;
    progress(NamesSoFar());
  });

  std::string failure;  // the message of a drop that ended early, "" when it was stopped
  bool completed = false;
  try {
    Collect(items);
    // The text is taken where the clipboard keeps it; a stop while it is written leaves
    // the list, and the clipboard, as they were.
    if (plain_) {
      if (CurrentList().ListCount() != 0) result.text = CurrentList().TakeText();
    } else if (entries_.size() != 0) {
      WrittenList written = WriteEntries();
      result.text = std::move(written.text);
      result.html = std::move(written.html);
    }
    completed = true;
  } catch (const WorkStopped&) {
  } catch (const platform::PlatformError& e) {
    failure = "Die Namen konnten nicht gesammelt werden.\r" + e.Path() + "\r" + e.Reason() +
              kClipboardKept;
  } catch (const std::bad_alloc&) {
    failure = kOutOfMemoryText;
  } catch (const std::exception& e) {
    // Anything else that ends the drop (the sorting library unavailable, say) ends it the
    // same way, rather than leaving the drop and ending the program.
    failure =
        std::string("Die Namen konnten nicht gesammelt werden.\r") + e.what() + kClipboardKept;
  }
  // However the drop ended, what it collected goes back at once, to the system too: after
  // running out of memory is when memory is scarcest.
  CurrentList().Clear();
  entries_.Clear();
  items_.clear();
  items_.shrink_to_fit();
  AAI::FoundFiles.Reset();
  AAI::FoundDirs.Reset();
  AAI::FoundFileDetails.Release();
  AAI::FoundDirDetails.Release();
  platform::ReturnFreeMemory();
  if (completed) {
    result.messages = Report(result.text.size != 0);
    result.left_out = !DropNotes().Empty() || !unshowable_items_.empty();
  } else if (!failure.empty()) {
    result.messages.push_back({std::move(failure), platform::MsgIcon::kInformation});
    result.left_out = true;
  }
  DropNotes().Clear();
  unshowable_items_.clear();
  unshowable_items_.shrink_to_fit();
  return result;
}

WrittenList Drop::WriteEntries() {
  ListLayout layout;
  layout.output = output_;
  layout.style = CurrentStyle(false, 0);
  layout.style.without_extension = Chosen(kWithoutExtension);
  layout.items = items_;
  layout.filtered_out = tally_.filtered_out;
  layout.html = options_.html;
  layout.sorted = Module1::ListIndex == 1;
  layout.natural_order = Chosen(kNaturalOrder);
  NameList& list = CurrentList();
  // A sorted list orders the entries as their lines in the plain list would be ordered.
  std::vector<std::size_t> order;
  if (SortsEntries()) order = list.OrderOfAddition();
  list.Clear();
  return WriteList(entries_, order, layout, [&list] { return list.NewTextMemory(); });
}

void Drop::AddEntry(std::string_view name, bool is_folder, std::size_t relative_to,
                    const platform::EntryDetails* details) {
  // An entry added on its own, not as part of a dropped item, stands for itself.
  if (items_.empty()) items_.push_back(ListItem{std::string(name), is_folder});
  platform::EntryDetails read;
  if (details == nullptr && with_details_) {
    read = platform::Current().files->Details(std::string(name));
    if (!read.Known()) DropNotes().undetailed.Add(name);
  }
  entries_.Add(ListEntry{name, relative_to, static_cast<std::uint32_t>(items_.size() - 1),
                         is_folder, details != nullptr ? *details : read});
  // Only what the order needs: the entry's line in the plain list.
  if (SortsEntries()) CurrentList().AddFormatted(name, CurrentStyle(is_folder, relative_to));
}

void Drop::Collect(const DropItems& items) {
  WalkNotes& notes = DropNotes();
  platform::Places& places = *platform::Current().places;
  // One item that cannot be used never costs the others: each is skipped and named in the
  // one message after the list is written.
  for (const std::string& item : items.elsewhere) {
    if (const std::optional<platform::Place> place = places.Resolve(item)) {
      CollectItem(place->path, place->shown);
    } else {
      ++tally_.items;
      notes.dropped.Add("liegt nicht im Dateisystem (Papierkorb, Netzwerk): " + item);
    }
    DoEvents();
  }
  for (const std::string& name : items.paths) {
    if (const std::optional<std::string> shown = places.Shown(name)) {
      CollectItem(name, *shown);
    } else {
      CollectItem(name, name);
    }
    DoEvents();
  }
  // A single such name keeps its own message; several are named together with the rest.
  if (unshowable_items_.size() > 1) {
    for (const std::string& name : unshowable_items_) {
      notes.dropped.Add("ungültige Zeichen im Namen: " + platform::EscapedName(name));
    }
  }
  tally_.file_names_only = On(kFileNamesOnly);
  tally_.dir_names_only = On(kDirNamesOnly);
}

void Drop::CollectItem(const std::string& path, const std::string& shown) {
  ++tally_.items;
  items_.push_back(ListItem{shown, false});
  std::optional<int> attr;
  if (!platform::ShowableName(shown)) {
    unshowable_items_.push_back(shown);
  } else if (!(attr = DroppedAttr(path, shown)).has_value()) {
    // Noted, and told after the list is written.
  } else if (*attr & platform::kDirectory) {
    items_.back().folder = true;
    CollectFolder(path, shown);
  } else {
    ++tally_.files;
    if (!On(kDirNamesOnly)) AddShownItem(path, shown, false);
  }
}

namespace {

// Shows every path of `found`, which lies below `path`, below `shown` instead, under the same
// names.
void ShowBelow(PathArray& found, const std::string& path, const std::string& shown) {
  const std::size_t count = found.UBound();
  if (count == 0) return;
  // A share's root is shown with its separator ("sftp://host/"), its local path without.
  const bool separator_shown = shown.back() == platform::kPathSeparator;
  PathArray moved;
  for (std::size_t k = 1; k <= count; ++k) {
    std::string_view below = found[k].substr(path.size());
    if (separator_shown && !below.empty() && below.front() == platform::kPathSeparator) {
      below.remove_prefix(1);
    }
    char* text = moved.Prepare(shown.size() + below.size());
    shown.copy(text, shown.size());
    below.copy(text + shown.size(), below.size());
    moved.Commit(shown.size() + below.size());
  }
  found.Swap(moved);
}

}  // namespace

void Drop::CollectFolder(const std::string& path, const std::string& shown) {
  ++tally_.dirs;
  if (!On(kFileNamesOnly)) AddShownItem(path, shown, true);
  if (!On(kExpandDirs)) return;
  ++tally_.expanded_dirs;
  // The plain list of a folder of the file system takes the files in as the walk finds them,
  // as pending paths that become entries below, in the style chosen then: its names are
  // kept once, not twice.
  NameList& list = CurrentList();
  NameList* files_into = plain_ && path == shown && !On(kDirNamesOnly) ? &list : nullptr;
  AAI::ExpandDirectory(path, kResetResults, kNoteAccessErrors, Chosen(kHiddenNames),
                       filter_ ? &*filter_ : nullptr, with_details_, files_into);
  tally_.filtered_out += AAI::FilteredOut;
  tally_.files += AAI::FoundFiles.UBound() + list.PendingCount();
  tally_.dirs += AAI::FoundDirs.UBound();
  if (path != shown) {
    ShowBelow(AAI::FoundFiles, path, shown);
    ShowBelow(AAI::FoundDirs, path, shown);
  }
  // What was found in the folder lies behind its path and one separator.
  const std::size_t inside = shown.size() + (shown.back() == platform::kPathSeparator ? 0 : 1);
  if (!plain_) {
    if (!On(kDirNamesOnly)) TakeFound(AAI::FoundFiles, AAI::FoundFileDetails, false, inside);
    if (!On(kFileNamesOnly)) TakeFound(AAI::FoundDirs, AAI::FoundDirDetails, true, inside);
  } else {
    if (!On(kDirNamesOnly)) {
      AddPendingToList(inside);
      AddAllToList(AAI::FoundFiles, false, inside);
    } else {
      list.DropPending();  // chosen while the walk ran
    }
    if (!On(kFileNamesOnly)) AddAllToList(AAI::FoundDirs, true, inside);
  }
  // The names are in the list now; the memory goes back before the next folder.
  AAI::FoundFiles.Reset();
  AAI::FoundDirs.Reset();
}

void Drop::AddShownItem(const std::string& path, const std::string& shown, bool is_folder) {
  if (plain_ || path == shown) {
    AddToList(shown, is_folder);
    return;
  }
  // The sizes and dates are those of the file that is read.
  platform::EntryDetails details;
  if (with_details_) {
    details = platform::Current().files->Details(path);
    if (!details.Known()) DropNotes().undetailed.Add(shown);
  }
  AddEntry(shown, is_folder, 0, &details);
}

std::optional<int> Drop::DroppedAttr(const std::string& path, const std::string& shown) {
  try {
    return platform::Current().files->GetAttr(path);
  } catch (const platform::PlatformError& e) {
    // A file manager that cannot decode a name's bytes sends U+FFFD in their place; such a
    // path names nothing, and it is the name that is at fault.
    if (e.Number() == platform::kErrFileNotFound && platform::HoldsReplacementCharacter(shown)) {
      unshowable_items_.push_back(shown);
    } else {
      DropNotes().dropped.Add(e.Reason() + ": " + (shown.empty() ? "(leerer Name)" : shown));
    }
    return std::nullopt;
  }
}

std::vector<DropMessage> Drop::Report(bool written) const {
  std::vector<DropMessage> messages;
  const bool one_unshowable = unshowable_items_.size() == 1;
  if (one_unshowable) {
    messages.push_back({"Der Verzeichnisname '" + platform::EscapedName(unshowable_items_[0]) +
                            "'\renthält ungültige Zeichen und wird daher nicht berücksichtigt.",
                        platform::MsgIcon::kNone});
  }
  std::string text;
  if (written) {
    text = WalkNotesText(DropNotes());
  } else if (!(one_unshowable && tally_.items == 1)) {
    // Unless the one name's own message has said it all.
    text = EmptyListText(tally_, DropNotes());
  }
  if (!text.empty()) messages.push_back({std::move(text), platform::MsgIcon::kInformation});
  return messages;
}

EntryStyle StyleFor(const std::array<std::int16_t, kFlagCount>& flags,
                    const std::array<bool, kChoiceCount>& choices, bool is_folder,
                    std::size_t relative_to) {
  const auto on = [&](int flag) { return flags[static_cast<std::size_t>(flag)] != 0; };
  const auto chosen = [&](Choice choice) { return choices[static_cast<std::size_t>(choice)]; };
  EntryStyle style;
  // Without the path wins over relative paths.
  style.path = on(kWithoutPath)         ? PathPart::kName
               : chosen(kRelativePaths) ? PathPart::kRelative
                                        : PathPart::kFull;
  style.relative_to = relative_to;
  style.without_extension = !is_folder && chosen(kWithoutExtension);
  style.letter_case = on(kUpperCase)   ? LetterCase::kUpper
                      : on(kLowerCase) ? LetterCase::kLower
                                       : LetterCase::kKept;
  style.shell_quoting = chosen(kShellQuoting);
  style.line_end = chosen(kLinuxLineEnd) ? LineEnd::kLf : LineEnd::kCrLf;
  return style;
}

EntryStyle Drop::CurrentStyle(bool is_folder, std::size_t relative_to) const {
  return StyleFor(*options_.flags, *options_.choices, is_folder, relative_to);
}

void Drop::AddToList(std::string_view name, bool is_folder, std::size_t relative_to) {
  if (!plain_) {
    AddEntry(name, is_folder, relative_to, nullptr);
    return;
  }
  CurrentList().AddFormatted(name, CurrentStyle(is_folder, relative_to));
}

void Drop::AddAllToList(const PathArray& found, bool are_folders, std::size_t relative_to) {
  // Each upper bound is read once; a long run of names yields now and then, so the window
  // keeps answering, and options clicked meanwhile apply to the names that follow.
  const std::size_t count = found.UBound();
  EntryStyle style = CurrentStyle(are_folders, relative_to);
  NameList& list = CurrentList();
  for (std::size_t k = 1; k <= count; ++k) {
    list.AddFormatted(found[k], style);
    if (k % kNamesBetweenYields == 0) {
      DoEvents();
      style = CurrentStyle(are_folders, relative_to);
    }
  }
}

void Drop::AddPendingToList(std::size_t relative_to) {
  // As AddAllToList: options clicked meanwhile apply to the names that follow.
  NameList& list = CurrentList();
  EntryStyle style = CurrentStyle(false, relative_to);
  for (std::size_t k = 1; list.PendingCount() != 0; ++k) {
    list.CommitPending(style);
    if (k % kNamesBetweenYields == 0) {
      DoEvents();
      style = CurrentStyle(false, relative_to);
    }
  }
}

void Drop::TakeFound(PathArray& found, RawVector<platform::EntryDetails>& details, bool are_folders,
                     std::size_t relative_to) {
  if (SortsEntries()) {
    // Only what the order needs: the entries' lines in the plain list.
    const EntryStyle style = CurrentStyle(are_folders, relative_to);
    NameList& list = CurrentList();
    for (std::size_t k = 1; k <= found.UBound(); ++k) {
      list.AddFormatted(found[k], style);
      if (k % kNamesBetweenYields == 0) DoEvents();
    }
  }
  entries_.Take(found, details, are_folders, relative_to,
                static_cast<std::uint32_t>(items_.size() - 1));
}

std::size_t Drop::NamesSoFar() const {
  return (plain_ ? CurrentList().ListCount() + CurrentList().PendingCount() : entries_.size()) +
         (On(kDirNamesOnly) ? 0 : AAI::FoundFiles.UBound()) +
         (On(kFileNamesOnly) ? 0 : AAI::FoundDirs.UBound());
}

}  // namespace namvoro
