/*
 * Builds the format dialog's preview by walking a fixed in-memory tree the way a drop walks a
 * folder, then writing the result through the same NameList or list writer a drop uses. WalkSample
 * returns files and folders in separate vectors, plus a count of the entries a filter dropped.
 * PreviewText puts them in a drop's order: the folder itself, then its files, then its folders. It
 * then writes them as a plain list or in the chosen format, and FirstLines cuts the text down. A
 * faulty template is returned as its fault text before anything is walked.
 */
#include "run/preview.h"

#include <optional>
#include <string_view>

#include "collect/aai.h"
#include "collect/name_list.h"
#include "format/list_writer.h"
#include "run/drop.h"

namespace namvoro {

const std::vector<SampleEntry>& SampleTree() {
  // 2026-03-14 09:30 and the days after, in UTC.
  constexpr std::int64_t kDay = 86400;
  constexpr std::int64_t kStart = 1773480600;
  // Built once and shared by reference. The walk lists entries in this vector's order, so
  // reordering it changes the preview.
  static const std::vector<SampleEntry> tree{
      {"Notizen.txt", false, 1234, kStart},
      {"Bilder", true, 4096, kStart + kDay},
      {"Musik", true, 4096, kStart + 2 * kDay},
      {"Bericht; \"Entwurf\".odt", false, 48213, kStart + 3 * kDay},
      {".git", true, 4096, kStart},
      {"leer", true, 4096, kStart + 4 * kDay},
      {"Bilder/Urlaub 1.jpg", false, 2345678, kStart + kDay},
      {"Bilder/Urlaub 2.jpg", false, 1987654, kStart + kDay},
      {"Musik/Café del Mar.mp3", false, 7340032, kStart + 2 * kDay},
      {"Musik/Lied [live].flac", false, 31457280, kStart + 2 * kDay},
      {".git/config", false, 92, kStart},
  };
  return tree;
}

namespace {

// One entry the walk found, with its full path below kSampleFolder and the details a non-plain
// format shows.
struct Found {
  std::string path;
  bool folder;
  platform::EntryDetails details;
};

// What the walk below the preview's folder finds, as the walk of a drop finds it: a listing
// to its end, files and folders apart, then the folders found, the last one first.
void WalkSample(bool with_hidden, const std::optional<WalkFilter>& filter,
                std::vector<Found>& files, std::vector<Found>& folders, std::size_t& filtered_out) {
  const std::string root = std::string(kSampleFolder) + "/";
  // Used as a stack, so the folder found last is walked first. At the root, "leer" is pushed last
  // and is therefore entered before "Musik" and "Bilder".
  std::vector<std::pair<std::string, std::size_t>> pending{{"", 0}};  // below the root, and depth
  while (!pending.empty()) {
    const auto [dir, depth] = pending.back();
    pending.pop_back();
    // Each pass scans the whole tree and keeps only the entries whose parent equals dir, where ""
    // means the root. For example, "Bilder/Urlaub 1.jpg" has the parent "Bilder".
    for (const SampleEntry& entry : SampleTree()) {
      const std::string_view path = entry.path;
      const std::size_t slash = path.rfind('/');
      const std::string_view parent =
          slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
      if (parent != dir) continue;
      const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
      // Hidden names are skipped outright and are not counted in filtered_out.
      if (!with_hidden && name.front() == '.') continue;
      const platform::EntryDetails details{entry.size, entry.modified};
      // A filtered folder is neither listed nor entered. Enters only limits descent, so a folder
      // at the depth limit is still listed.
      if (filter && filter->LeavesOut(name, entry.folder)) {
        ++filtered_out;
      } else if (entry.folder) {
        if (!filter || filter->Enters(depth + 1))
          pending.emplace_back(std::string(path), depth + 1);
        folders.push_back({root + std::string(path), true, details});
      } else {
        files.push_back({root + std::string(path), false, details});
      }
    }
  }
}

// With 0, the whole text is kept. Each kept line keeps its '\n', so "a\nb\nc" with 2 gives
// "a\nb\n". A text with fewer lines than asked is returned whole.
std::string FirstLines(std::string_view text, std::size_t lines) {
  if (lines == 0) return std::string(text);
  std::size_t end = 0;
  for (std::size_t n = 0; n < lines && end < text.size(); ++n) {
    const std::size_t line_end = text.find('\n', end);
    end = line_end == std::string_view::npos ? text.size() : line_end + 1;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

std::string PreviewText(const OutputChoices& output,
                        const std::array<std::int16_t, kFlagCount>& flags,
                        const std::array<bool, kChoiceCount>& choices, std::size_t lines) {
  if (output.format == ListFormat::kTemplate) {
    if (std::string fault = TemplateFault(output.entry_template); !fault.empty()) return fault;
  }
  const auto on = [&](int flag) { return flags[static_cast<std::size_t>(flag)] != 0; };
  const auto chosen = [&](Choice choice) { return choices[static_cast<std::size_t>(choice)]; };
  std::optional<WalkFilter> filter;
  if (Filters(output)) {
    filter.emplace(
        WalkFilter{NamePatterns(output.include), NamePatterns(output.exclude), output.max_depth});
  }

  // The list as a drop of the folder collects it: the folder, then its files, then its
  // folders, as the options choose.
  const std::string root = kSampleFolder;
  // The bytes of the root path plus its '/', which names found inside it leave out in front.
  const std::size_t inside = root.size() + 1;
  std::vector<Found> files;
  std::vector<Found> folders;
  std::size_t filtered_out = 0;
  // Without kExpandDirs, the walk is skipped and only the folder itself can be listed.
  if (on(kExpandDirs)) WalkSample(chosen(kHiddenNames), filter, files, folders, filtered_out);
  std::vector<std::pair<const Found*, std::size_t>> listed;  // and the bytes left out in front
  // The folder's own entry takes the date of the tree's first entry.
  const Found folder{root, true, {4096, SampleTree().front().modified}};
  if (!on(kFileNamesOnly)) listed.emplace_back(&folder, 0);
  if (!on(kDirNamesOnly)) {
    for (const Found& found : files) listed.emplace_back(&found, inside);
  }
  if (!on(kFileNamesOnly)) {
    for (const Found& found : folders) listed.emplace_back(&found, inside);
  }

  const bool sorted = on(kSorted);
  // A sorted NameList keeps its names in order as they are added.
  NameList list(sorted);
  list.SetNaturalOrder(chosen(kNaturalOrder));
  const EntryStyle style = StyleFor(flags, choices, false, 0);
  std::string text;
  if (PlainList(output, style.line_end)) {
    for (const auto& [found, relative_to] : listed) {
      // Each name gets its own style, because a folder and a relative name format differently.
      list.AddFormatted(found->path, StyleFor(flags, choices, found->folder, relative_to));
    }
    const NameList::Text written = list.TakeText();
    text.assign(written.memory->Data(), written.size);
  } else if (!listed.empty()) {
    ListEntries entries;
    for (const auto& [found, relative_to] : listed) {
      entries.Add(ListEntry{found->path, relative_to, 0, found->folder, found->details});
      // In these formats the NameList only supplies the sorted order. Formats that order
      // themselves skip it.
      if (sorted && !OrdersItself(output.format)) {
        list.AddFormatted(found->path, StyleFor(flags, choices, found->folder, relative_to));
      }
    }
    ListLayout layout;
    layout.output = output;
    layout.style = style;
    layout.style.without_extension = chosen(kWithoutExtension);
    layout.items.push_back(ListItem{root, true});
    layout.filtered_out = filtered_out;
    layout.sorted = sorted;
    layout.natural_order = chosen(kNaturalOrder);
    const std::vector<std::size_t> order = sorted && !OrdersItself(output.format)
                                               ? list.OrderOfAddition()
                                               : std::vector<std::size_t>();
    const WrittenList written = WriteList(
        entries, order, layout, [] { return std::make_unique<platform::HeapTextBuffer>(); });
    text.assign(written.text.memory->Data(), written.text.size);
  }
  return FirstLines(text, lines);
}

}  // namespace namvoro
