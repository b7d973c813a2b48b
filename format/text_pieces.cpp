#include "format/text_pieces.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/names.h"

namespace namvoro {
namespace {

constexpr std::string_view kUpperHex = "0123456789ABCDEF";
constexpr std::string_view kLowerHex = "0123456789abcdef";

void AppendPercentEncoded(std::string& out, unsigned char byte) {
  out += '%';
  out += kUpperHex[byte >> 4];
  out += kUpperHex[byte & 15];
}

void AppendJsonEscape(std::string& out, std::uint32_t cp) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kLowerHex[(cp >> shift) & 15];
}

// The most bytes StrftimeText gives.
constexpr std::size_t kMostStrftimeBytes = 4096;

// Length of the conversion at the start of `format` (which starts with "%"): flags, width,
// the E or O modifier and the conversion character, as far as the format goes.
std::size_t ConversionLength(std::string_view format) {
  std::size_t end = 1;
  while (end < format.size() &&
         std::string_view("_-0^#").find(format[end]) != std::string_view::npos) {
    ++end;
  }
  while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
  if (end < format.size() && (format[end] == 'E' || format[end] == 'O')) ++end;
  return std::min(end + 1, format.size());
}

// strftime's result for the one `conversion`, or nothing when it is longer than `room`.
std::optional<std::string> Converted(std::string_view conversion, const std::tm& local,
                                     std::size_t room) {
  // strftime gives 0 both for a result that does not fit and for an empty one (the German
  // "%p"); a mark before the conversion tells the two apart.
  const std::string marked = "|" + std::string(conversion);
  std::vector<char> buffer;
  // The mark, the result and the terminating NUL.
  const std::size_t most = room + 2;
  for (std::size_t size = 64;; size *= 4) {
    size = std::min(size, most);
    buffer.resize(size);
    const std::size_t length = std::strftime(buffer.data(), size, marked.c_str(), &local);
    if (length > 0) return std::string(buffer.data() + 1, length - 1);
    if (size == most) return std::nullopt;
  }
}

}  // namespace

std::string CsvField(std::string_view field) {
  if (field.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    std::uint32_t cp = 0;
    const std::size_t length = platform::DecodeSequence(text, cp);
    if (length == 0) {
      AppendJsonEscape(out, 0xFFFD);
      text.remove_prefix(1);
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (cp < 0x20 || cp == 0x7F || cp == 0x2028 || cp == 0x2029) {
          AppendJsonEscape(out, cp);
        } else {
          out += text.substr(0, length);
        }
    }
    text.remove_prefix(length);
  }
  out += '"';
  return out;
}

std::string MarkdownText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("\\`*_[]#<>").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string MarkdownTarget(std::string_view path) {
  std::string out;
  for (const char c : path) {
    if (std::string_view(" %()<>").find(c) != std::string_view::npos) {
      AppendPercentEncoded(out, static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

std::string FileUri(std::string_view absolute_path) {
  if (absolute_path.size() > 1 && absolute_path.back() == '/') absolute_path.remove_suffix(1);
  std::string out = "file://";
  // A place of the desktop's virtual file system is shown by its own URI, whose scheme and
  // host stay as they are.
  if (!absolute_path.starts_with('/')) {
    const std::size_t host = absolute_path.find("://");
    if (host != std::string_view::npos) {
      const std::size_t path = absolute_path.find('/', host + 3);
      out = absolute_path.substr(0, path);
      absolute_path = path == std::string_view::npos ? "" : absolute_path.substr(path);
    }
  }
  for (const char c : absolute_path) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved || c == '/') {
      out += c;
    } else {
      AppendPercentEncoded(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string HumanSize(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " Byte";
  constexpr std::array<std::string_view, 6> kUnits = {"kB", "MB", "GB", "TB", "PB", "EB"};
  // Tenths of a kB are hundreds of bytes; each further unit has a thousand times as many.
  std::uint64_t tenth = 100;
  for (std::size_t unit = 0;; ++unit, tenth *= 1000) {
    // Rounded half up without overflow near the largest size.
    const std::uint64_t tenths = bytes / tenth + (bytes % tenth >= tenth / 2 ? 1 : 0);
    if (tenths < 10000 || unit + 1 == kUnits.size()) {
      return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10) + ' ' +
             std::string(kUnits[unit]);
    }
  }
}

std::string MinuteText(std::time_t t) {
  return StrftimeText("%Y-%m-%d %H:%M", t);
}

std::string Iso8601(std::time_t t) {
  // strftime writes the offset as "+0100".
  std::string text = StrftimeText("%Y-%m-%dT%H:%M:%S%z", t);
  if (text.size() >= 5) text.insert(text.size() - 2, ":");
  return text;
}

std::string StrftimeText(std::string_view format, std::time_t t) {
  std::tm local{};
  if (format.empty() || localtime_r(&t, &local) == nullptr) return "";
  // Conversion by conversion, so that an over-long result keeps its start.
  std::string out;
  while (!format.empty()) {
    const std::size_t room = kMostStrftimeBytes - out.size();
    if (format[0] == '%') {
      const std::size_t length = ConversionLength(format);
      const auto converted = Converted(format.substr(0, length), local, room);
      if (!converted) break;
      out += *converted;
      format.remove_prefix(length);
      continue;
    }
    const std::string_view text = format.substr(0, format.find('%'));
    if (text.size() > room) {
      // Not inside a character: back to the start of the one cut.
      std::size_t end = room;
      while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
      out += text.substr(0, end);
      break;
    }
    out += text;
    format.remove_prefix(text.size());
  }
  return out;
}

}  // namespace namvoro
