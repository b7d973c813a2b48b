// A drop's items come from whatever program the user drags from: the drop routine, given
// any text/uri-list and any options over a small tree, either gives a list or says why not,
// and keeps nothing for the next drop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "fuzz/fuzz_check.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/output.h"
#include "platform/uri_list.h"
#include "run/drop.h"
#include "tests/support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes choose the options: fourteen flags and six choices, one bit each; the fourth
  // how the list is written: the format, the summary, filters, a separator for one line.
  if (size < 4) return 0;
  const unsigned bits = data[0] | (data[1] << 8) | (data[2] << 16);
  const unsigned how = data[3];
  const std::string_view uri_list(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::optional<namvoro::platform::UriListItems> parsed =
      namvoro::platform::ItemsFromUriList(uri_list);
  if (!parsed) return 0;

  namvoro::testing::FakePlatform fake;
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/a b.txt");
  fs.AddFile("/D/.versteckt");
  fs.AddDir("/D/Sub");
  fs.AddFile("/D/Sub/Straße.mp3");
  fs.AddDir("/D/zu");
  fs.FailListing("/D/zu", namvoro::platform::kErrPathFileAccess);
  fs.AddFile("/x");
  std::array<std::int16_t, namvoro::kFlagCount> flags{};
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = (bits >> i) & 1;
  std::array<bool, namvoro::kChoiceCount> choices{};
  for (std::size_t i = 0; i < choices.size(); ++i) choices[i] = ((bits >> (14 + i)) & 1) != 0;

  namvoro::OutputChoices output;
  output.format = namvoro::kListFormats[(how & 15) % namvoro::kListFormats.size()].format;
  output.entry_template = "{n} {name} {parent} {size:h} {modified:%A}";
  output.summary = (how & 16) != 0;
  if (how & 32) output.exclude = "sub;*.TXT";
  if (how & 64) output.max_depth = 1;
  if (how & 128) output.separator = ", ";
  const bool one_line = output.separator == ", " && !output.summary &&
                        (output.format == namvoro::ListFormat::kList ||
                         output.format == namvoro::ListFormat::kTemplate);

  std::array<namvoro::NameList, 2> lists{{namvoro::NameList(false), namvoro::NameList(true)}};
  const namvoro::DropResult result =
      namvoro::Drop(lists, {&flags, &choices, &output}).Run({parsed->paths, parsed->elsewhere});

  // A list, whole lines of it (unless it is one line); or no list and a message that says why.
  if (result.text.size != 0) {
    const std::string_view text(result.text.memory->Data(), result.text.size);
    FUZZ_CHECK(one_line || text.back() == '\n');
    FUZZ_CHECK(one_line || choices[namvoro::kLinuxLineEnd] || text.ends_with("\r\n"));
    FUZZ_CHECK(result.html.empty() == (output.format != namvoro::ListFormat::kTable));
  } else {
    FUZZ_CHECK(!result.messages.empty());
  }
  for (const namvoro::DropMessage& message : result.messages) FUZZ_CHECK(!message.text.empty());
  // Nothing is kept for the next drop.
  FUZZ_CHECK(lists[0].ListCount() == 0 && lists[1].ListCount() == 0);
  FUZZ_CHECK(namvoro::AAI::FoundFiles.UBound() == 0 && namvoro::AAI::FoundDirs.UBound() == 0);
  FUZZ_CHECK(namvoro::DropNotes().Empty());
  return 0;
}
