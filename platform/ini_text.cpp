#include "platform/ini_text.h"

#include <array>
#include <cstdint>

namespace namvoro::platform {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsGeneral(std::string_view name) {
  if (name.size() != 7) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
    if (c != "general"[i]) return false;
  }
  return true;
}

bool IsSpecial(char c) {
  static constexpr auto kTable = [] {
    std::array<bool, 256> table{};
    for (const unsigned char special : {'=', '\n', '\r', '\\', '"', ';'}) table[special] = true;
    return table;
  }();
  return kTable[static_cast<unsigned char>(c)];
}

// One logical line, found as QSettings finds it: a line break inside quotes or behind a
// backslash does not end it, an unquoted semicolon does (the rest is a comment), and lines
// that begin with a semicolon are skipped.
struct Line {
  std::string_view text;
  std::size_t equals = std::string_view::npos;  // the first unquoted '='
};
bool NextLine(std::string_view data, std::size_t& pos, Line& line) {
  const std::size_t size = data.size();
  std::size_t start = pos;
  while (start < size && IsSpace(data[start])) ++start;
  std::size_t i = start;
  bool in_quotes = false;
  line.equals = std::string_view::npos;
  while (i < size) {
    // Most bytes of a large file are none of the few that matter here.
    while (i < size && !IsSpecial(data[i])) ++i;
    if (i == size) break;
    const char c = data[i++];
    if (c == '=') {
      if (!in_quotes && line.equals == std::string_view::npos) line.equals = i - 1 - start;
    } else if (c == '\n' || c == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!in_quotes) {
        --i;
        break;
      }
    } else if (c == '\\') {
      if (i < size) {
        const char escaped = data[i++];
        if (i < size &&
            ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n'))) {
          ++i;
        }
      }
    } else if (c == '"') {
      in_quotes = !in_quotes;
    } else if (c == ';') {
      if (i == start + 1) {
        while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < size && IsSpace(data[i])) ++i;
        start = i;
      } else if (!in_quotes) {
        --i;
        break;
      }
    }
  }
  pos = i;
  line.text = data.substr(start, i - start);
  return !line.text.empty();
}

// A line written back must read as it did where it stood: a quote left open at the end of
// the file is closed, and a backslash that ended the file, which escapes nothing, goes. Only
// the file's last line can end so.
std::string Closed(std::string_view line) {
  bool in_quotes = false;
  bool dangling = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      if (i + 1 == line.size()) dangling = true;
      ++i;
    } else if (line[i] == '"') {
      in_quotes = !in_quotes;
    }
  }
  std::string text(dangling ? line.substr(0, line.size() - 1) : line);
  if (in_quotes) text.push_back('"');
  return text;
}

// A group's name in its brackets: the characters that would end or split the header line
// are written as QSettings' %XX escapes, a backslash as the slash it stands for.
std::string Header(std::string_view name) {
  std::string header = "[";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      header.push_back('/');
    } else if (byte < 0x20 || byte == 0x7F || c == '"' || c == ';') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      header += '%';
      header += kHex[byte >> 4];
      header += kHex[byte & 0xF];
    } else {
      header.push_back(c);
    }
  }
  return header + "]";
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Bytes that are no UTF-8 read as U+FFFD, as QSettings decodes them.
std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
      out.push_back(bytes[i++]);
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      min = 0x10000;
    }
    std::uint32_t code = length == 0 ? 0 : lead & (0x7F >> length);
    std::size_t n = 1;
    while (n < length && i + n < bytes.size() &&
           (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80) {
      code = (code << 6) | (static_cast<unsigned char>(bytes[i + n]) & 0x3F);
      ++n;
    }
    if (length == 0 || n < length || code < min || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      out += "\xEF\xBF\xBD";
      i += length == 0 ? 1 : n;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value as QSettings reads it: quotes, escapes, spaces around it dropped, and unquoted
// commas splitting it into parts.
std::vector<std::string> ValueParts(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;  // bytes; UTF-8 is checked once a part is whole
  std::size_t chop_limit = 0;
  bool in_quotes = false;
  bool quoted = false;
  std::size_t i = 0;
  const auto skip_spaces = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    chop_limit = current.size();
  };
  const auto chop = [&] {
    while (current.size() > chop_limit && (current.back() == ' ' || current.back() == '\t')) {
      current.pop_back();
    }
  };
  skip_spaces();
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      if (++i >= text.size()) break;
      const char e = text[i++];
      static constexpr std::string_view kFrom = "abfnrtv\"?'\\";
      static constexpr std::string_view kTo = "\a\b\f\n\r\t\v\"?'\\";
      if (const std::size_t k = kFrom.find(e); k != std::string_view::npos) {
        current.push_back(kTo[k]);
      } else if (e == 'x' || (e >= '0' && e <= '7')) {
        const int base = e == 'x' ? 16 : 8;
        std::uint32_t code = e == 'x' ? 0 : static_cast<std::uint32_t>(e - '0');
        if (e == 'x' && (i >= text.size() || HexDigit(text[i]) < 0)) continue;
        for (; i < text.size(); ++i) {
          const int digit = HexDigit(text[i]);
          if (digit < 0 || digit >= base) break;
          code = ((code * static_cast<std::uint32_t>(base)) + static_cast<std::uint32_t>(digit)) &
                 0xFFFF;
        }
        AppendUtf8(current, code);
      } else if (e == '\n' || e == '\r') {
        if (i < text.size() && (text[i] == '\n' || text[i] == '\r') && text[i] != e) ++i;
      }
      chop_limit = current.size();
    } else if (c == '"') {
      ++i;
      quoted = true;
      in_quotes = !in_quotes;
      if (!in_quotes) skip_spaces();
    } else if (c == ',' && !in_quotes) {
      if (!quoted) chop();
      parts.push_back(ValidUtf8(current));
      current.clear();
      quoted = false;
      ++i;
      skip_spaces();
    } else {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '\\' && text[j] != '"' && text[j] != ',') ++j;
      current.append(text.substr(i, j - i));
      i = j;
    }
  }
  if (!quoted) chop();
  parts.push_back(ValidUtf8(current));
  return parts;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether QSettings reads `part` as a value of another type than text, which it writes with
// a leading '@'; "@@" stands for a text that begins with '@'.
bool IsTypedValue(std::string_view part) {
  if (!StartsWith(part, "@") || StartsWith(part, "@@")) return false;
  if (part.empty() || part.back() != ')') return false;
  for (const std::string_view type :
       {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
    if (StartsWith(part, type)) return true;
  }
  return part == "@Invalid()";
}

// A text as QSettings writes a value: control characters, quotes and backslashes escaped,
// quoted when it holds a separator or begins or ends with a space.
std::string EscapedValue(std::string_view value) {
  std::string text = StartsWith(value, "@") ? "@" : "";
  text += value;
  std::string out;
  bool quotes = false;
  bool escape_next_if_digit = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ';' || c == ',' || c == '=') quotes = true;
    if (escape_next_if_digit && HexDigit(c) >= 0) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      continue;
    }
    escape_next_if_digit = false;
    static constexpr std::string_view kFrom = "\a\b\f\n\r\t\v\"\\";
    static constexpr std::string_view kTo = "abfnrtv\"\\";
    if (c == '\0') {
      out += "\\0";
      escape_next_if_digit = true;
    } else if (const std::size_t k = kFrom.find(c); k != std::string_view::npos) {
      out += '\\';
      out += kTo[k];
    } else if (byte <= 0x1F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      if (byte >= 0x10) out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      escape_next_if_digit = true;
    } else {
      out.push_back(c);
    }
  }
  if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
    out = '"' + out + '"';
  }
  return out;
}

}  // namespace

IniText::IniText(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  Group* group = nullptr;  // the general group
  std::size_t pos = 0;
  Line line;
  while (NextLine(bytes, pos, line)) {
    const auto written = [&] {
      return pos == bytes.size() ? Closed(line.text) : std::string(line.text);
    };
    if (line.text.front() == '[') {
      const std::size_t close = line.text.find(']');
      const std::string_view name = Trimmed(
          line.text.substr(1, (close == std::string_view::npos ? line.text.size() : close) - 1));
      if (IsGeneral(name)) {
        group = nullptr;
      } else {
        const auto [it, added] = group_index_.try_emplace(std::string(name), groups_.size());
        if (added) groups_.push_back(Group{std::string(name), {}});
        group = &groups_[it->second];
      }
    } else if (line.equals != std::string_view::npos) {
      if (group == nullptr) {
        SetGeneral(std::string(Trimmed(line.text.substr(0, line.equals))), written(), line.equals);
      } else if (pos == bytes.size()) {
        group->lines += Closed(line.text);
        group->lines += '\n';
      } else {
        group->lines += line.text;
        group->lines += '\n';
      }
    }
  }
}

void IniText::SetGeneral(std::string key, std::string line, std::size_t equals) {
  // A key given twice reads as its last value.
  const auto [it, added] = general_index_.try_emplace(key, general_.size());
  if (added) {
    general_.push_back(Entry{std::move(key), std::move(line), equals});
  } else {
    general_[it->second].line = std::move(line);
    general_[it->second].equals = equals;
  }
}

std::optional<std::string> IniText::Value(std::string_view key) const {
  const auto it = general_index_.find(std::string(key));
  if (it == general_index_.end()) return std::nullopt;
  const Entry& entry = general_[it->second];
  std::vector<std::string> parts =
      ValueParts(std::string_view(entry.line).substr(entry.equals + 1));
  if (parts.size() == 1) {
    if (IsTypedValue(parts[0])) return std::nullopt;
    if (StartsWith(parts[0], "@String(") && parts[0].back() == ')') {
      return parts[0].substr(8, parts[0].size() - 9);
    }
    if (StartsWith(parts[0], "@@")) parts[0].erase(0, 1);
    return parts[0];
  }
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string& part = parts[i];
    // A list with a part of another type is no text at all.
    if (StartsWith(part, "@") && !StartsWith(part, "@@")) return std::nullopt;
    if (StartsWith(part, "@@")) part.erase(0, 1);
    if (i > 0) joined += ',';
    joined += part;
  }
  return joined;
}

void IniText::SetValue(std::string_view key, std::string_view value) {
  SetGeneral(std::string(key), std::string(key) + "=" + EscapedValue(value), key.size());
}

std::string IniText::Text() const {
  std::size_t size = 10;
  for (const Entry& entry : general_) size += entry.line.size() + 1;
  for (const Group& group : groups_) size += group.name.size() + group.lines.size() + 4;
  std::string text;
  text.reserve(size);
  if (!general_.empty()) {
    text += "[General]\n";
    for (const Entry& entry : general_) {
      text += entry.line;
      text += '\n';
    }
  }
  for (const Group& group : groups_) {
    if (group.lines.empty()) continue;
    if (!text.empty()) text += '\n';
    text += Header(group.name);
    text += '\n';
    text += group.lines;
  }
  return text;
}

}  // namespace namvoro::platform
