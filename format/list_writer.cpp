#include "format/list_writer.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "format/text_pieces.h"
#include "platform/file_system.h"
#include "shell/strings.h"
#include "work/stop.h"

namespace namvoro {

void ListEntries::Add(const ListEntry& entry) {
  // Entries added one by one that are alike share a run.
  if (runs_.empty() || runs_.back()->taken || runs_.back()->relative_to != entry.relative_to ||
      runs_.back()->item != entry.item || runs_.back()->folder != entry.folder) {
    auto run = std::make_unique<Run>();
    run->first = size_;
    run->relative_to = entry.relative_to;
    run->item = entry.item;
    run->folder = entry.folder;
    runs_.push_back(std::move(run));
  }
  Run& run = *runs_.back();
  run.paths.Append(entry.path);
  run.details.push_back(entry.details);
  ++size_;
}

void ListEntries::Take(PathArray& paths, RawVector<platform::EntryDetails>& details, bool folder,
                       std::size_t relative_to, std::uint32_t item) {
  if (paths.UBound() == 0) return;
  auto run = std::make_unique<Run>();
  run->first = size_;
  run->relative_to = relative_to;
  run->item = item;
  run->folder = folder;
  run->taken = true;
  run->paths.Swap(paths);
  run->details.Swap(details);
  size_ += run->paths.UBound();
  runs_.push_back(std::move(run));
  paths.Reset();
  details.Release();
}

ListEntry ListEntries::operator[](std::size_t i) const {
  const auto after = std::upper_bound(
      runs_.begin(), runs_.end(), i, [](std::size_t n, const auto& run) { return n < run->first; });
  const Run& run = **(after - 1);
  const std::size_t k = i - run.first;
  return ListEntry{run.paths[k + 1], run.relative_to, run.item, run.folder,
                   k < run.details.size() ? run.details[k] : platform::EntryDetails{}};
}

void ListEntries::Clear() {
  runs_.clear();
  runs_.shrink_to_fit();
  size_ = 0;
}

std::string SummaryText(std::size_t folders, std::size_t files, std::uint64_t bytes,
                        std::size_t filtered_out) {
  std::string text = GroupThousands(folders) + " Ordner, " + GroupThousands(files) +
                     (files == 1 ? " Datei, " : " Dateien, ") + HumanSize(bytes);
  if (filtered_out > 0) text += ", " + GroupThousands(filtered_out) + " durch Filter ausgelassen";
  return text;
}

namespace {

// Entries written between two yields to the event loop.
constexpr std::size_t kEntriesBetweenYields = 16384;

constexpr std::string_view kFileKind = "Datei";
constexpr std::string_view kFolderKind = "Ordner";

// Memory for the list's text, from where the text goes, grown as it is written.
class TextSink {
 public:
  explicit TextSink(const NameList::NewText& new_text) : memory_(new_text()) {}
  void Append(std::string_view text) {
    if (size_ + text.size() > capacity_) {
      std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_ * 2;
      while (capacity < size_ + text.size()) capacity *= 2;
      data_ = memory_->Reserve(capacity);
      capacity_ = capacity;
    }
    std::copy(text.begin(), text.end(), data_ + size_);
    size_ += text.size();
  }
  NameList::Text Take() {
    NameList::Text text;
    text.size = size_;
    text.memory = std::move(memory_);
    return text;
  }

 private:
  std::unique_ptr<platform::TextBuffer> memory_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The last name of `path` ("/" for the root).
std::string_view LastName(std::string_view path) {
  if (path.size() > 1 && path.back() == platform::kPathSeparator) path.remove_suffix(1);
  const std::size_t sep = path.rfind(platform::kPathSeparator);
  if (sep == std::string_view::npos || path.size() == 1) return path;
  return path.substr(sep + 1);
}

class Writer {
 public:
  Writer(const ListEntries& entries, const std::vector<std::size_t>& order,
         const ListLayout& layout, const NameList::NewText& new_text)
      : entries_(entries),
        order_(order),
        layout_(layout),
        out_(new_text),
        line_end_(LineEndText(layout.style.line_end)),
        separator_(SeparatorText(layout.output.separator, layout.style.line_end)) {}

  WrittenList Write() {
    switch (layout_.output.format) {
      case ListFormat::kList:
        WriteJoined([this](const ListEntry& entry, std::size_t) { Quoted(PathOf(entry)); });
        break;
      case ListFormat::kTemplate:
        WriteTemplate();
        break;
      case ListFormat::kTable:
      case ListFormat::kCsv:
        WriteTable(layout_.output.format == ListFormat::kCsv);
        break;
      case ListFormat::kTree:
      case ListFormat::kMarkdown:
        WriteTrees(layout_.output.format == ListFormat::kMarkdown);
        break;
      case ListFormat::kM3u:
        Line("#EXTM3U");
        ForEach([this](const ListEntry& entry, std::size_t) {
          if (!entry.folder) Line(PathOf(entry));
        });
        break;
      case ListFormat::kUri:
        ForEach([this](const ListEntry& entry, std::size_t) { Line(FileUri(entry.path)); });
        break;
      case ListFormat::kJson:
        WriteJson();
        break;
    }
    WrittenList written;
    written.text = out_.Take();
    written.html = std::move(html_);
    return written;
  }

 private:
  std::size_t Count() const { return entries_.size(); }
  ListEntry At(std::size_t k) const { return entries_[order_.empty() ? k : order_[k]]; }

  // Calls `write` for every entry in the list's order, with its place in it.
  template <class Write>
  void ForEach(Write write) {
    for (std::size_t k = 0; k < Count(); ++k) {
      write(At(k), k);
      if ((k + 1) % kEntriesBetweenYields == 0) DoEvents();
    }
  }

  void Line(std::string_view text) {
    out_.Append(text);
    out_.Append(line_end_);
  }

  // The style of `entry`'s own path.
  EntryStyle StyleOf(bool folder, std::size_t relative_to) const {
    EntryStyle style = layout_.style;
    style.relative_to = relative_to;
    style.without_extension = !folder && layout_.style.without_extension;
    return style;
  }
  // `path` as the options format it, letter case too, without quotes.
  std::string Formatted(std::string_view path, bool folder, std::size_t relative_to) const {
    const EntryStyle style = StyleOf(folder, relative_to);
    return MapLetterCase(EntryPart(path, style), style.letter_case);
  }
  std::string PathOf(const ListEntry& entry) const {
    return Formatted(entry.path, entry.folder, entry.relative_to);
  }
  // The entry's own name as the options format it.
  std::string NameOf(std::string_view path, bool folder) const {
    EntryStyle style = StyleOf(folder, 0);
    style.path = PathPart::kFull;
    return MapLetterCase(EntryPart(LastName(path), style), style.letter_case);
  }
  // Appends `text`, in quotes where the user chose them and a shell needs them.
  void Quoted(std::string_view text) {
    if (layout_.style.shell_quoting && !ShellSafe(text)) {
      std::string quoted(MaxQuotedLength(text.size()), '\0');
      quoted.resize(ShellQuoteInto(text, quoted.data()));
      out_.Append(quoted);
    } else {
      out_.Append(text);
    }
  }

  // What the summary counts.
  struct Totals {
    std::size_t folders = 0;
    std::size_t files = 0;
    std::uint64_t bytes = 0;
  };
  Totals Tally() const {
    Totals totals;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const ListEntry entry = entries_[i];
      if (entry.folder) {
        ++totals.folders;
      } else {
        ++totals.files;
        if (entry.details.Known()) totals.bytes += static_cast<std::uint64_t>(entry.details.size);
      }
    }
    return totals;
  }
  std::string Summary() const {
    const Totals totals = Tally();
    return SummaryText(totals.folders, totals.files, totals.bytes, layout_.filtered_out);
  }

  // Entries one after the other, with the separator between them, or after each when it ends
  // lines; then the summary line.
  template <class WriteEntry>
  void WriteJoined(WriteEntry write_entry, std::string_view footer = {}) {
    const bool ends_lines = EndsLines(separator_);
    ForEach([&](const ListEntry& entry, std::size_t k) {
      if (k > 0 && !ends_lines) out_.Append(separator_);
      write_entry(entry, k);
      if (ends_lines) out_.Append(separator_);
    });
    const bool more_lines = !footer.empty() || layout_.output.summary;
    if (!ends_lines && more_lines) out_.Append(line_end_);
    if (!footer.empty()) Line(footer);
    if (layout_.output.summary) Line(Summary());
  }

  void WriteTemplate() {
    std::string fault;
    const std::vector<TemplatePart> parts = ParseTemplate(layout_.output.entry_template, fault);
    if (!layout_.output.template_header.empty()) Line(layout_.output.template_header);
    WriteJoined(
        [&](const ListEntry& entry, std::size_t k) {
          for (const TemplatePart& part : parts) Field(part, entry, k);
        },
        layout_.output.template_footer);
  }

  void Field(const TemplatePart& part, const ListEntry& entry, std::size_t k) {
    const platform::EntryDetails& details = entry.details;
    const bool has_size = !entry.folder && details.Known();
    switch (part.field) {
      case TemplateField::kText:
        out_.Append(part.text);
        break;
      case TemplateField::kName:
        Quoted(NameOf(entry.path, entry.folder));
        break;
      case TemplateField::kStem:
      case TemplateField::kExt: {
        const std::string name = NameOf(entry.path, true);
        const std::size_t dot = name.rfind('.');
        const bool has_ext = !entry.folder && dot != std::string::npos && dot > 0;
        if (part.field == TemplateField::kStem) {
          Quoted(has_ext ? std::string_view(name).substr(0, dot) : std::string_view(name));
        } else if (has_ext) {
          Quoted(std::string_view(name).substr(dot + 1));
        }
        break;
      }
      case TemplateField::kPath:
        Quoted(PathOf(entry));
        break;
      case TemplateField::kRel: {
        EntryStyle style = StyleOf(entry.folder, entry.relative_to);
        style.path = PathPart::kRelative;
        Quoted(MapLetterCase(EntryPart(entry.path, style), style.letter_case));
        break;
      }
      case TemplateField::kParent: {
        std::string_view parent = entry.path;
        const std::size_t sep = parent.rfind(platform::kPathSeparator);
        parent =
            sep == 0 || sep == std::string_view::npos ? parent.substr(0, 1) : parent.substr(0, sep);
        // A parent inside the dropped folder is written like the entry's path; the dropped
        // folder itself, and whatever holds a dropped item, like a dropped item.
        const std::size_t relative_to = entry.relative_to > parent.size() ? 0 : entry.relative_to;
        Quoted(Formatted(parent, true, relative_to));
        break;
      }
      case TemplateField::kDepth:
        out_.Append(std::to_string(Depth(entry)));
        break;
      case TemplateField::kNumber:
        out_.Append(std::to_string(k + 1));
        break;
      case TemplateField::kSize:
        if (has_size) out_.Append(std::to_string(details.size));
        break;
      case TemplateField::kSizeHuman:
        if (has_size) out_.Append(HumanSize(static_cast<std::uint64_t>(details.size)));
        break;
      case TemplateField::kModified:
        if (details.Known()) out_.Append(Minute(details.modified));
        break;
      case TemplateField::kModifiedAs:
        if (details.Known()) {
          out_.Append(StrftimeText(part.text, static_cast<std::time_t>(details.modified)));
        }
        break;
      case TemplateField::kKind:
        out_.Append(entry.folder ? kFolderKind : kFileKind);
        break;
    }
  }

  // The time as "YYYY-MM-DD HH:MM": the entries of a folder often share their minute.
  std::string_view Minute(std::int64_t t) {
    const std::int64_t minute = t / 60 - (t % 60 < 0 ? 1 : 0);
    if (minute != cached_minute_) {
      cached_minute_ = minute;
      cached_minute_text_ = MinuteText(static_cast<std::time_t>(t));
    }
    return cached_minute_text_;
  }

  static std::size_t Depth(const ListEntry& entry) {
    if (entry.relative_to == 0 || entry.relative_to > entry.path.size()) return 0;
    const std::string_view below = entry.path.substr(entry.relative_to);
    return 1 + static_cast<std::size_t>(
                   std::count(below.begin(), below.end(), platform::kPathSeparator));
  }

  static void AppendHtml(std::string& html, std::string_view text) {
    for (const char c : text) {
      switch (c) {
        case '&':
          html += "&amp;";
          break;
        case '<':
          html += "&lt;";
          break;
        case '>':
          html += "&gt;";
          break;
        case '"':
          html += "&quot;";
          break;
        default:
          html.push_back(c);
      }
    }
  }

  void WriteTable(bool csv) {
    const bool html = !csv && layout_.html;
    const std::string_view between = csv ? ";" : "\t";
    std::string row;
    const auto cell = [&](std::string_view field, bool first) {
      if (!first) row += between;
      row += csv ? CsvField(field) : std::string(field);
      if (html) {
        html_ += "<td>";
        AppendHtml(html_, field);
        html_ += "</td>";
      }
    };
    const auto end_row = [&] {
      Line(row);
      row.clear();
      if (html) html_ += "</tr>\n";
    };
    if (html) {
      html_ =
          "<html><head><meta charset=\"utf-8\"></head><body>\n<table>\n<tr><th>Name</th>"
          "<th>Größe</th><th>Geändert</th><th>Art</th></tr>\n";
    }
    Line(csv ? "Name;Größe;Geändert;Art" : "Name\tGröße\tGeändert\tArt");
    ForEach([&](const ListEntry& entry, std::size_t) {
      if (html) html_ += "<tr>";
      const bool has_size = !entry.folder && entry.details.Known();
      cell(PathOf(entry), true);
      cell(has_size ? std::to_string(entry.details.size) : std::string(), false);
      cell(entry.details.Known() ? Minute(entry.details.modified) : std::string_view(), false);
      cell(entry.folder ? kFolderKind : kFileKind, false);
      end_row();
    });
    if (layout_.output.summary) {
      const Totals totals = Tally();
      std::string words = GroupThousands(totals.folders) + " Ordner, " +
                          GroupThousands(totals.files) +
                          (totals.files == 1 ? " Datei" : " Dateien");
      if (layout_.filtered_out > 0) {
        words += ", " + GroupThousands(layout_.filtered_out) + " durch Filter ausgelassen";
      }
      if (html) html_ += "<tr>";
      cell(words, true);
      cell(std::to_string(totals.bytes), false);
      cell("", false);
      cell("", false);
      end_row();
    }
    if (html) html_ += "</table>\n</body></html>\n";
  }

  void WriteJson() {
    Line("[");
    ForEach([&](const ListEntry& entry, std::size_t k) {
      std::string object = "  {\"name\": " + JsonString(NameOf(entry.path, entry.folder)) +
                           ", \"path\": " + JsonString(PathOf(entry)) + ", \"kind\": \"" +
                           (entry.folder ? "folder" : "file") + "\", \"size\": ";
      object += !entry.folder && entry.details.Known() ? std::to_string(entry.details.size)
                                                       : std::string("null");
      object += ", \"modified\": ";
      object += entry.details.Known()
                    ? JsonString(Iso8601(static_cast<std::time_t>(entry.details.modified)))
                    : std::string("null");
      object += k + 1 < Count() ? "}," : "}";
      Line(object);
    });
    Line("]");
  }

  // A folder or file of a drawn tree: an entry of the list, or a folder that holds entries
  // of the list without being one (when the list holds files only).
  struct Node {
    std::string_view path;         // full path
    std::size_t entry = SIZE_MAX;  // place in the list's order, SIZE_MAX for a folder drawn only
    std::size_t place = SIZE_MAX;  // where it comes among its siblings
    bool folder = true;
    std::vector<std::size_t> children;
    std::size_t name_at = 0;  // where its own name begins in the path, when below the item
  };

  void WriteTrees(bool markdown) {
    // Each dropped item's entries, in the list's order.
    std::vector<std::vector<std::size_t>> by_item(layout_.items.size());
    for (std::size_t k = 0; k < Count(); ++k) {
      const ListEntry entry = At(k);
      if (entry.item < by_item.size()) by_item[entry.item].push_back(k);
    }
    for (std::size_t item = 0; item < by_item.size(); ++item) {
      if (!by_item[item].empty()) WriteTree(layout_.items[item], by_item[item], markdown);
    }
    if (!markdown && layout_.output.summary && Count() > 0) Line(Summary());
  }

  void WriteTree(const ListItem& item, const std::vector<std::size_t>& places, bool markdown) {
    std::vector<Node> nodes(1);
    nodes[0].path = item.path;
    nodes[0].folder = item.folder;
    std::unordered_map<std::string_view, std::size_t> folders;  // below the item, by path
    std::size_t below = 0;  // bytes of the item's path and its separator
    // The folders above the entry before, each with where its path ends: an entry shares most
    // of them with the one before, and those it shares are not looked up again.
    std::string_view previous;
    std::vector<std::pair<std::size_t, std::size_t>> above;  // end of the folder's path, node
    for (const std::size_t k : places) {
      const ListEntry entry = At(k);
      if (entry.relative_to == 0) {
        nodes[0].entry = k;
        nodes[0].place = k;
        continue;
      }
      if (entry.relative_to != below) above.clear();
      below = entry.relative_to;
      // Down from the item, one folder at a time, drawing those that are no entry.
      std::size_t parent = 0;
      std::size_t sep = entry.relative_to;
      const std::size_t same = SharedLength(previous, entry.path);
      std::size_t level = 0;
      // A folder's path is shared where the separator behind it is.
      for (; level < above.size() && above[level].first < same; ++level) {
        parent = above[level].second;
        sep = above[level].first + 1;
      }
      above.resize(level);
      for (;;) {
        const std::size_t next = entry.path.find(platform::kPathSeparator, sep);
        if (next == std::string_view::npos) break;
        const std::string_view folder = entry.path.substr(0, next);
        const auto [it, added] = folders.try_emplace(folder, nodes.size());
        if (added) {
          nodes.push_back(Node{folder, SIZE_MAX, k, true, {}, sep});
          nodes[parent].children.push_back(it->second);
        }
        parent = it->second;
        above.emplace_back(next, parent);
        sep = next + 1;
      }
      previous = entry.path;
      std::size_t node;
      if (entry.folder) {
        const auto [it, added] = folders.try_emplace(entry.path, nodes.size());
        node = it->second;
        if (added) {
          nodes.push_back(Node{});
          nodes[parent].children.push_back(node);
        }
      } else {
        node = nodes.size();
        nodes.push_back(Node{});
        nodes[parent].children.push_back(node);
      }
      nodes[node].path = entry.path;
      nodes[node].name_at = sep;
      nodes[node].entry = k;
      nodes[node].place = k;
      nodes[node].folder = entry.folder;
      if ((k + 1) % kEntriesBetweenYields == 0) DoEvents();
    }
    if (nodes[0].place == SIZE_MAX) nodes[0].place = 0;
    if (layout_.sorted) {
      // Sorted, siblings come in the order of their names, as in a sorted list of the
      // folder's own names: keys of names are much shorter than keys of whole paths.
      NameList names(true);
      names.SetNaturalOrder(layout_.natural_order);
      for (std::size_t n = 1; n < nodes.size(); ++n) {
        names.AddItem(NameOf(nodes[n].path.substr(nodes[n].name_at), nodes[n].folder));
        if (n % kEntriesBetweenYields == 0) DoEvents();
      }
      const std::vector<std::size_t> order = names.OrderOfAddition();
      for (std::size_t rank = 0; rank < order.size(); ++rank) nodes[order[rank] + 1].place = rank;
    }
    // Unsorted, a folder drawn only comes among its siblings where its first entry comes.
    for (Node& node : nodes) {
      std::stable_sort(
          node.children.begin(), node.children.end(),
          [&](std::size_t a, std::size_t b) { return nodes[a].place < nodes[b].place; });
    }
    // The item's line, then the lines below it, depth first with a stack of its own, so that
    // a tree thousands of levels deep cannot exhaust the program's stack.
    struct Step {
      std::size_t node;
      std::size_t depth;
      bool last;
    };
    std::vector<Step> steps{{0, 0, true}};
    // Tree: what goes before a node's glyph, its ancestors' bars and blanks. Its length for
    // each depth is set as a parent is written: depth first, a node comes after its parent
    // and before anything else at its parent's depth.
    std::string prefix;
    std::vector<std::size_t> prefix_at{0, 0};
    std::string line;
    std::size_t written = 0;
    while (!steps.empty()) {
      const Step step = steps.back();
      steps.pop_back();
      const Node& node = nodes[step.node];
      const std::size_t relative_to = step.node == 0 ? 0 : below;
      const std::string path = markdown || step.node == 0
                                   ? Formatted(node.path, node.folder, relative_to)
                                   : std::string();
      if (markdown) {
        std::string line(2 * step.depth, ' ');
        line += "- [" + MarkdownText(NameOf(node.path, node.folder)) + "](" + MarkdownTarget(path) +
                ")";
        Line(line);
      } else if (step.node == 0) {
        Line(path);
      } else {
        prefix.resize(prefix_at[step.depth]);
        line.assign(prefix).append(step.last ? "└── " : "├── ");
        line += NameOf(node.path.substr(node.name_at), node.folder);
        Line(line);
      }
      if (!node.children.empty()) {
        if (step.node != 0) prefix += step.last ? "    " : "│   ";
        if (prefix_at.size() < step.depth + 2) prefix_at.resize(step.depth + 2);
        prefix_at[step.depth + 1] = prefix.size();
      }
      for (std::size_t c = node.children.size(); c-- > 0;) {
        steps.push_back({node.children[c], step.depth + 1, c + 1 == node.children.size()});
      }
      if (++written % kEntriesBetweenYields == 0) DoEvents();
    }
  }

  const ListEntries& entries_;
  const std::vector<std::size_t>& order_;
  const ListLayout& layout_;
  TextSink out_;
  std::string html_;
  std::int64_t cached_minute_ = INT64_MIN;
  std::string cached_minute_text_;
  const std::string_view line_end_;
  const std::string separator_;
};

}  // namespace

WrittenList WriteList(const ListEntries& entries, const std::vector<std::size_t>& order,
                      const ListLayout& layout, const NameList::NewText& new_text) {
  return Writer(entries, order, layout, new_text).Write();
}

}  // namespace namvoro
