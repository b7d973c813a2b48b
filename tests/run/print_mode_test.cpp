// --print without a window: the stored choices and the command line's, the drop routine's text
// and report, and writing to a pipe.
#include "run/print_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "format/list_format.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/output.h"
#include "run/drop.h"
#include "settings/store.h"
#include "tests/support/fakes.h"

namespace namvoro {
namespace {

using Flags = std::array<std::int16_t, kFlagCount>;

// Reads one digit per flag from `text`, so it needs at least kFlagCount characters; "0110…" gives
// flags 0, 1, 1, 0 and so on.
Flags FlagsOf(const char* text) {
  Flags flags{};
  for (std::size_t i = 0; i < flags.size(); ++i)
    flags[i] = static_cast<std::int16_t>(text[i] - '0');
  return flags;
}

// A size of zero gives an empty string without reading the memory; otherwise exactly `size` bytes
// are copied.
std::string TextOf(const NameList::Text& text) {
  return text.size == 0 ? std::string() : std::string(text.memory->Data(), text.size);
}

// Each test starts from the same fake tree: /D with two files and a subfolder, and the empty
// folder /Leer.
class PrintMode : public ::testing::Test {
 protected:
  PrintMode() {
    fake.files.AddDir("/D");
    fake.files.AddFile("/D/b.txt");
    fake.files.AddFile("/D/Ä a;1.txt");
    // A fixed size and time, so formats that show details produce the same text in every run.
    fake.files.SetDetails("/D/Ä a;1.txt", 1234, 1700000000);
    fake.files.AddDir("/D/Sub");
    fake.files.AddFile("/D/Sub/c.jpg");
    fake.files.AddDir("/Leer");
  }

  // The list is made relative to "/", so the argument "D" matches a drop of "/D" in DropText.
  PrintedList Print(std::vector<const char*> args) {
    const CommandLineAnswer answer = ReadCommandLine(args, 2030);
    EXPECT_TRUE(answer.run && answer.print) << answer.err;
    return MakePrintedList(answer, "/");
  }

  // The text of a drop on the window of `paths` with these choices.
  std::string DropText(const Flags& flags, const std::array<bool, kChoiceCount>& choices,
                       const OutputChoices& output, std::vector<std::string> paths) {
    // Fresh lists for each call, so one drop keeps nothing for the next.
    std::array<NameList, 2> lists{{NameList(false), NameList(true)}};
    return TextOf(
        Drop(lists, DropOptions{&flags, &choices, &output}).Run({std::move(paths), {}}).text);
  }

  testing::FakePlatform fake;
};

TEST_F(PrintMode, TheStoredChoicesApplyUnlessTheCommandLineNamesOthers) {
  const std::array<bool, kChoiceCount> no_choices{};
  std::array<bool, kChoiceCount> lf = no_choices;
  lf[kLinuxLineEnd] = true;
  OutputChoices csv;
  csv.format = ListFormat::kCsv;
  OutputChoices tree_with_summary;
  tree_with_summary.format = ListFormat::kTree;
  tree_with_summary.summary = true;

  // With nothing stored, --print must equal a drop with flags "01010101000110", no choices and the
  // default output.
  const PrintedList defaults = Print({"--print", "D"});
  const std::string default_text = DropText(FlagsOf("01010101000110"), no_choices, {}, {"/D"});
  EXPECT_EQ(TextOf(defaults.text), default_text);
  EXPECT_EQ(defaults.exit_status, kPrintedAll);
  EXPECT_EQ(defaults.report, "");

  WriteSetting(kOptionsSetting, "10100011000110");
  WriteSetting(kLineBreakSetting, Key(kLineBreakSetting).on_text);
  WriteSetting(kFormatSetting, "csv");
  // Counted before printing, so the last check can show that the runs below saved no settings.
  const int saves = fake.settings.saves;
  const std::string stored_text = DropText(FlagsOf("10100011000110"), lf, csv, {"/D"});
  // The stored text must differ from the default one; otherwise the next check could not tell
  // whether the stored choices were read.
  EXPECT_NE(stored_text, default_text);
  EXPECT_EQ(TextOf(Print({"--print", "D"}).text), stored_text);

  // Each choice the command line names wins over the stored one; the others stay.
  EXPECT_EQ(TextOf(Print({"--print", "--options=01010101000110", "D"}).text),
            DropText(FlagsOf("01010101000110"), lf, csv, {"/D"}));
  // The command line names format and summary, so the stored csv gives way, while the stored flags
  // and line ending still apply.
  EXPECT_EQ(TextOf(Print({"--print", "--format=tree", "--summary", "D"}).text),
            DropText(FlagsOf("10100011000110"), lf, tree_with_summary, {"/D"}));
  EXPECT_EQ(fake.settings.saves, saves) << "--print stores nothing";
}

TEST_F(PrintMode, WhatIsLeftOutGoesToTheReportInLinesWithStatusOne) {
  // One name that does not exist beside a real folder: the status reports a gap, yet /D is listed
  // as if dropped alone.
  const PrintedList printed = Print({"--print", "--options=10100011000110", "gibt-es-nicht", "D"});
  EXPECT_EQ(printed.exit_status, kPrintedLeftOut);
  // The rest is listed all the same.
  EXPECT_EQ(TextOf(printed.text), DropText(FlagsOf("10100011000110"), {}, {}, {"/D"}));
  EXPECT_NE(printed.report.find("/gibt-es-nicht\n"), std::string::npos) << printed.report;
  // The report is meant for a terminal, so its lines end in "\n" and never in "\r".
  EXPECT_EQ(printed.report.find('\r'), std::string::npos);
  EXPECT_TRUE(printed.report.ends_with("\n"));
}

TEST_F(PrintMode, AListWithNoLinePrintsNothingAndSaysWhyWithoutTheClipboard) {
  // These flags collect nothing from the empty folder; the report gives the reason but does not
  // mention the clipboard, which --print does not touch.
  const PrintedList printed = Print({"--print", "--options=01010101000110", "Leer"});
  EXPECT_EQ(printed.text.size, 0u);
  EXPECT_TRUE(printed.report.starts_with("Es wurde kein Name gesammelt.\n")) << printed.report;
  EXPECT_EQ(printed.report.find("Zwischenablage"), std::string::npos) << printed.report;
  EXPECT_EQ(printed.report.find('\r'), std::string::npos);
}

TEST_F(PrintMode, AFaultyStoredTemplateIsRefusedBeforeAnythingIsCollected) {
  WriteSetting(kFormatSetting, "template");
  WriteSetting(kTemplateSetting, "{nam}");
  const PrintedList printed = Print({"--print", "D"});
  EXPECT_EQ(printed.exit_status, kPrintRefused);
  EXPECT_EQ(printed.text.size, 0u);
  EXPECT_EQ(printed.report,
            "namvoro: Die gespeicherte Vorlage \u201e{nam}\u201c geht nicht.\n" +
                TemplateFault("{nam}") +
                "\n\u201e--template\u201c oder \u201e--format\u201c w\u00e4hlt f\u00fcr diesen "
                "Aufruf eine andere.\n");
  // Nothing was listed, which shows the template was refused before any folder was read.
  EXPECT_TRUE(fake.files.listed.empty());
  // Another format, or another template, for this run makes it work.
  EXPECT_EQ(Print({"--print", "--format=list", "D"}).exit_status, kPrintedAll);
  // A template given on the command line replaces the faulty stored one for this run.
  const PrintedList named = Print({"--print", "--template={n} {name}", "D"});
  EXPECT_EQ(named.exit_status, kPrintedAll);
  EXPECT_NE(named.text.size, 0u);
}

// A reader that closes its end (`| head`) ends the writing quietly, and a pipe that another
// program made non-blocking still gets every byte.
TEST(WriteFully, EndsQuietlyWhenTheReaderGoesAndWritesAllOfALongText) {
  // With SIGPIPE ignored, writing to a pipe without a reader fails with an error instead of ending
  // the process; the old handler is restored at the end.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  EXPECT_EQ(WriteFully(ends[1], "abc", 3), WriteEnd::kReaderGone);
  ::close(ends[1]);

  ASSERT_EQ(::pipe(ends), 0);
  // The writer is non-blocking, and a 1 MiB text exceeds a pipe's usual buffer, so some writes
  // cannot complete until the reader catches up.
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string text(1 << 20, '\0');
  // Cycling letters make a lost or repeated chunk show up in the final comparison.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::string arrived;
  // The reader stops only at end of file, which comes once the write end is closed, so the close
  // must come before the join.
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) arrived.append(buffer, n);
  });
  EXPECT_EQ(WriteFully(ends[1], text.data(), text.size()), WriteEnd::kWritten);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(arrived, text);
  std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace namvoro
