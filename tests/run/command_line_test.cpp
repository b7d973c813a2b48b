/*
 * Drives ReadCommandLine through Read and checks the CommandLineAnswer it returns. Help and
 * version texts end the run with status 0, and Qt's own options and file names start the program.
 * Refusals give status 2, a reason and a pointer to --help. The --print mode carries its output
 * choices. Across all cases the first deciding argument wins: --help before a bad argument shows
 * help, and a bad argument before --help is refused. AbsolutePath and NamedPaths are tested beside
 * it, since they turn the answer's files into full paths.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/list_format.h"
#include "program/program.h"
#include "settings/keys.h"

namespace namvoro {
namespace {

CommandLineAnswer Read(std::vector<const char*> args) {
  return ReadCommandLine(args, 2030);
}

// Help wins over what follows it: an unknown option, --print, or a format that --print would
// refuse. It also wins over Qt's -platform before it. It writes only to out and never starts the
// program.
TEST(CommandLineTest, ReportsWithoutStarting) {
  for (const auto& args : std::vector<std::vector<const char*>>{{"--help"},
                                                                {"-h"},
                                                                {"-platform", "xcb", "--help"},
                                                                {"--help", "--bogus"},
                                                                {"--print", "--help"},
                                                                {"--help", "--format=xml"}}) {
    const CommandLineAnswer answer = Read(args);
    EXPECT_FALSE(answer.run);
    EXPECT_EQ(answer.exit_status, 0);
    EXPECT_TRUE(answer.out.starts_with("Aufruf: namvoro [QT-OPTION ...] [--] [DATEI ...]\n"))
        << answer.out;
    EXPECT_NE(answer.out.find("-v, --version"), std::string::npos);
    EXPECT_EQ(answer.err, "");
  }
  for (const char* option : {"--version", "-v"}) {
    const CommandLineAnswer answer = Read({option});
    EXPECT_FALSE(answer.run);
    EXPECT_EQ(answer.exit_status, 0);
    EXPECT_TRUE(answer.out.starts_with(std::string("Namvoro! ") + kVersionString +
                                       "\nCopyright \u00a9 2004\u20132030 Vostrand "
                                       "Software.\nLizenz: MIT."))
        << answer.out;
    EXPECT_EQ(answer.err, "");
  }
}

// platform holds the value of -platform or --platform, and files holds the remaining names in
// their given order, "-" included. -display takes a value but is not reported. -style takes a
// separate value, --style takes a glued one, -reverse takes none, and -qmljsdebugger appears only
// with a value glued by '='.
TEST(CommandLineTest, QtsOwnOptionsAndNamedFilesStartTheProgram) {
  const struct {
    std::vector<const char*> args;
    const char* platform;
    std::vector<std::string> files;
  } cases[] = {
      {{}, "", {}},
      {{"-platform", "xcb"}, "xcb", {}},
      {{"--platform", "offscreen", "-display", ":1"}, "offscreen", {}},
      {{"-style", "Fusion", "--style=fusion", "-reverse", "-qmljsdebugger=port:4711"}, "", {}},
      // A value is taken as it stands, even when it looks like an option.
      {{"-qwindowtitle", "--help"}, "", {}},
      // Files as a file manager passes them, and options between them.
      {{"/home/u/Liste.txt", "-platform", "xcb", "Bilder", "-"},
       "xcb",
       {"/home/u/Liste.txt", "Bilder", "-"}},
      // After "--" everything names a file, even what looks like an option.
      {{"--", "--help", "-x", "--"}, "", {"--help", "-x", "--"}},
  };
  for (const auto& c : cases) {
    const CommandLineAnswer answer = Read(c.args);
    EXPECT_TRUE(answer.run) << answer.err;
    EXPECT_EQ(answer.platform, c.platform);
    EXPECT_EQ(answer.files, c.files);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, "");
  }
}

// A single-dash option glued with '=' such as -platform=xcb, a bare -qmljsdebugger, and a
// value-taking option at the very end are all refused. So are unknown options, even after a file
// name or -reverse. Because the first such argument decides, -x is refused before --help is
// reached.
TEST(CommandLineTest, RefusesWhatItDoesNotKnowWithStatusTwo) {
  const struct {
    std::vector<const char*> args;
    const char* reason;
  } cases[] = {
      {{"--frobnicate"}, "unbekannte Option \u201e--frobnicate\u201c."},
      {{"-x", "--help"}, "unbekannte Option \u201e-x\u201c."},
      {{"-qmljsdebugger"}, "unbekannte Option \u201e-qmljsdebugger\u201c."},
      {{"-platform=xcb"}, "unbekannte Option \u201e-platform=xcb\u201c."},
      {{"-platform"}, "die Option \u201e-platform\u201c braucht einen Wert."},
      {{"-reverse", "--display"}, "die Option \u201e--display\u201c braucht einen Wert."},
      {{"Liste.txt", "--bogus"}, "unbekannte Option \u201e--bogus\u201c."},
  };
  for (const auto& c : cases) {
    const CommandLineAnswer answer = Read(c.args);
    EXPECT_FALSE(answer.run);
    EXPECT_EQ(answer.exit_status, 2);
    EXPECT_EQ(answer.out, "");
    // A refusal's err is "namvoro: ", the reason, and a closing line that names --help; out stays
    // empty.
    EXPECT_TRUE(answer.err.starts_with(std::string("namvoro: ") + c.reason)) << answer.err;
    EXPECT_TRUE(
        answer.err.ends_with("\u201enamvoro --help\u201c zeigt, was das Programm versteht.\n"));
  }
}

// AbsolutePath joins a relative name onto the working folder. It drops repeated slashes, "."
// segments and a trailing slash, so "a//b/./c" under "/" becomes "/a/b/c", but it keeps ".." as
// written. Backslashes, '?' and bytes that are not UTF-8 pass through unchanged, and an empty name
// stays empty.
TEST(CommandLineTest, NamedFilesBecomeFullPaths) {
  const struct {
    const char* path;
    const char* current_dir;
    const char* full;
  } cases[] = {
      {"Bilder", "/home/u", "/home/u/Bilder"},
      {"./Bilder/", "/home/u/", "/home/u/Bilder"},
      {".", "/home/u", "/home/u"},
      {"a//b/./c", "/", "/a/b/c"},
      {"/srv/daten/", "/home/u", "/srv/daten"},
      {"/", "/home/u", "/"},
      {"../x", "/home/u", "/home/u/../x"},  // the file system knows where ".." leads
      {"a\\b?.txt", "/tmp", "/tmp/a\\b?.txt"},
      {"kaputt\xff", "/tmp", "/tmp/kaputt\xff"},
      {"", "/home/u", ""},  // names nothing, not the working folder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AbsolutePath(c.path, c.current_dir), c.full) << c.path;
  }
}

// The help must hold the --print synopsis and each output option at the start of a
// two-space-indented line, followed by a blank.
TEST(CommandLineTest, HelpDescribesPrintWithEveryChoiceAndFormat) {
  const std::string help = Read({"--help"}).out;
  EXPECT_NE(help.find("\n       namvoro --print [AUSGABE-OPTION ...] [--] DATEI ...\n"),
            std::string::npos);
  for (const char* option : {"--print ", "--format=FORMAT ", "--template=VORLAGE ",
                             "--separator=TEXT ", "--include=MUSTER ", "--exclude=MUSTER ",
                             "--max-depth=N ", "--summary ", "--options=ZIFFERN "}) {
    EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  for (const ListFormatName& format : kListFormats) {
    const std::string key(format.key);
    // Each format row pads its key with blanks to 11 characters before the caption, so "csv" is
    // followed by 8 blanks.
    EXPECT_NE(help.find("\n  " + key + std::string(11 - key.size(), ' ') +
                        std::string(format.caption) + "\n"),
              std::string::npos)
        << format.key;
  }
}

// Under --print the answer keeps the file names, puts the --options digits in option_flags, and
// records each output choice as a Setting with its text, in the order given. A value may be glued
// with '=' or be the next argument, and an empty glued value is kept. --summary is stored as "1".
// A --template is followed by a "template" format setting, or by the format a --format names
// instead.
TEST(CommandLineTest, PrintTakesItsChoicesForThisRun) {
  using Choices = std::vector<std::pair<Setting, std::string>>;
  const struct {
    std::vector<const char*> args;
    std::vector<std::string> files;
    std::string option_flags;
    Choices output;
  } cases[] = {
      {{"--print", "Bilder"}, {"Bilder"}, "", {}},
      {{"Bilder", "--print", "a.txt"}, {"Bilder", "a.txt"}, "", {}},
      {{"--print", "--format=csv", "a"}, {"a"}, "", {{kFormatSetting, "csv"}}},
      {{"--print", "--format", "json", "a"}, {"a"}, "", {{kFormatSetting, "json"}}},
      // Given twice, both are kept in order: the later one wins as they are applied.
      {{"--print", "--format=csv", "--format=tree", "a"},
       {"a"},
       "",
       {{kFormatSetting, "csv"}, {kFormatSetting, "tree"}}},
      // A template chooses its format, unless --format names another.
      {{"--print", "--template={n}. {name}", "a"},
       {"a"},
       "",
       {{kTemplateSetting, "{n}. {name}"}, {kFormatSetting, "template"}}},
      {{"--print", "--template", "{name}", "--format=list", "a"},
       {"a"},
       "",
       {{kTemplateSetting, "{name}"}, {kFormatSetting, "list"}}},
      {{"--print", "--separator=, ", "a"}, {"a"}, "", {{kSeparatorSetting, ", "}}},
      {{"--print", "--separator=", "a"}, {"a"}, "", {{kSeparatorSetting, ""}}},
      // A value is taken as it stands, even when it looks like an option.
      {{"--print", "--separator", "--", "a"}, {"a"}, "", {{kSeparatorSetting, "--"}}},
      {{"--print", "--include=*.jpg; *.png", "--exclude", ".git", "a"},
       {"a"},
       "",
       {{kIncludeSetting, "*.jpg; *.png"}, {kExcludeSetting, ".git"}}},
      {{"--print", "--max-depth=0", "a"}, {"a"}, "", {{kMaxDepthSetting, "0"}}},
      {{"--print", "--max-depth", "12", "a"}, {"a"}, "", {{kMaxDepthSetting, "12"}}},
      {{"--print", "--summary", "a"}, {"a"}, "", {{kSummarySetting, "1"}}},
      {{"--print", "--options=10100011000110", "a"}, {"a"}, "10100011000110", {}},
      // Any digit, as in the stored option string.
      {{"--print", "--options", "91000000000005", "a"}, {"a"}, "91000000000005", {}},
      {{"--print", "-platform", "xcb", "a"}, {"a"}, "", {}},
      {{"--print", "--", "--format=csv", "-"}, {"--format=csv", "-"}, "", {}},
  };
  // output_settings is compared whole, so both order and repeats count.
  for (const auto& c : cases) {
    const CommandLineAnswer answer = Read(c.args);
    EXPECT_TRUE(answer.run) << answer.err;
    EXPECT_TRUE(answer.print);
    EXPECT_EQ(answer.files, c.files);
    EXPECT_EQ(answer.option_flags, c.option_flags);
    EXPECT_EQ(answer.output_settings, c.output);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, "");
  }
  // Without --print the flag stays false.
  EXPECT_FALSE(Read({"Bilder"}).print);
}

// Refusals under --print: no file follows (a lone "--" adds none), or --format is empty or not in
// the listed formats. --max-depth fails when it is not a whole number from 0 or, like 99999999999,
// is too large. --options fails when it is not exactly 14 digits, and a faulty template gives
// TemplateFault's text. Output options without --print are refused, and neither --summary nor
// --print accepts a value.
TEST(CommandLineTest, RefusesAPrintItCannotFollowWithStatusTwo) {
  const struct {
    std::vector<const char*> args;
    std::string reason;
  } cases[] = {
      {{"--print"}, "\u201e--print\u201c braucht mindestens eine Datei oder ein Verzeichnis."},
      {{"--print", "--format=csv", "--"},
       "\u201e--print\u201c braucht mindestens eine Datei oder ein Verzeichnis."},
      {{"--print", "--format=xml", "a"},
       "unbekanntes Format \u201exml\u201c; die Formate sind list, table, csv, tree, markdown, "
       "m3u, uri, json und template."},
      {{"--print", "--format=", "a"},
       "unbekanntes Format \u201e\u201c; die Formate sind list, table, csv, tree, markdown, "
       "m3u, uri, json und template."},
      // The first refusal decides, even before --help.
      {{"--print", "--format=xml", "--help"}, "unbekanntes Format \u201exml\u201c;"},
      {{"--print", "a", "--format"}, "die Option \u201e--format\u201c braucht einen Wert."},
      {{"--print", "a", "--separator"}, "die Option \u201e--separator\u201c braucht einen Wert."},
      {{"--print", "--max-depth=-1", "a"},
       "die Option \u201e--max-depth\u201c braucht eine ganze Zahl ab 0, nicht \u201e-1\u201c."},
      {{"--print", "--max-depth=2.5", "a"},
       "die Option \u201e--max-depth\u201c braucht eine ganze Zahl ab 0, nicht "
       "\u201e2.5\u201c."},
      {{"--print", "--max-depth", "", "a"},
       "die Option \u201e--max-depth\u201c braucht eine ganze Zahl ab 0, nicht \u201e\u201c."},
      {{"--print", "--max-depth=99999999999", "a"},
       "die Option \u201e--max-depth\u201c braucht eine ganze Zahl ab 0, nicht "
       "\u201e99999999999\u201c."},
      {{"--print", "--options=0101", "a"},
       "die Option \u201e--options\u201c braucht 14 Ziffern, eine je Option, nicht "
       "\u201e0101\u201c."},
      {{"--print", "--options=010101010001100", "a"},
       "die Option \u201e--options\u201c braucht 14 Ziffern, eine je Option, nicht "
       "\u201e010101010001100\u201c."},
      {{"--print", "--options=0101010100011x", "a"},
       "die Option \u201e--options\u201c braucht 14 Ziffern, eine je Option, nicht "
       "\u201e0101010100011x\u201c."},
      {{"--print", "--template={nam}", "a"}, TemplateFault("{nam}")},
      {{"--print", "--template", "{name", "a"}, TemplateFault("{name")},
      {{"--format=csv", "a"}, "die Option \u201e--format\u201c gilt nur mit \u201e--print\u201c."},
      {{"a", "--summary", "--max-depth=2"},
       "die Option \u201e--summary\u201c gilt nur mit \u201e--print\u201c."},
      {{"--print", "--summary=1", "a"}, "unbekannte Option \u201e--summary=1\u201c."},
      {{"--print", "-format=csv", "a"}, "unbekannte Option \u201e-format=csv\u201c."},
      {{"--print=1", "a"}, "unbekannte Option \u201e--print=1\u201c."},
  };
  for (const auto& c : cases) {
    const CommandLineAnswer answer = Read(c.args);
    EXPECT_FALSE(answer.run) << c.reason;
    EXPECT_EQ(answer.exit_status, 2);
    EXPECT_EQ(answer.out, "");
    // reason is a std::string so that the text from TemplateFault fits the same table and joins
    // the prefix with '+'.
    EXPECT_TRUE(answer.err.starts_with("namvoro: " + c.reason)) << answer.err;
    EXPECT_TRUE(
        answer.err.ends_with("\u201enamvoro --help\u201c zeigt, was das Programm versteht.\n"));
  }
}

// `namvoro ''` (an empty variable in a script) reaches the drop as a name that does not
// exist, never as the working folder, which would be listed whole.
TEST(CommandLineTest, AnEmptyArgumentNamesNothing) {
  // An empty argument is kept as a file name both before and after "--", at its place in the list.
  const CommandLineAnswer answer = Read({"", "Bilder", "--", ""});
  EXPECT_TRUE(answer.run);
  ASSERT_EQ(answer.files, (std::vector<std::string>{"", "Bilder", ""}));
  // NamedPaths gives each name its full path from the working folder, as in
  // NamedFilesBecomeFullPaths, and leaves empty names empty.
  EXPECT_EQ(NamedPaths(answer.files, "/home/u"),
            (std::vector<std::string>{"", "/home/u/Bilder", ""}));
  // A working folder that cannot be read leaves every name as it was given.
  EXPECT_EQ(NamedPaths(answer.files, ""), answer.files);
}

}  // namespace
}  // namespace namvoro
