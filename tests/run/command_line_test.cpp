#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program.h"

namespace namvoro {
namespace {

CommandLineAnswer Read(std::vector<const char*> args) {
  return ReadCommandLine(args, 2030);
}

TEST(CommandLineTest, ReportsWithoutStarting) {
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--help"}, {"-h"}, {"-platform", "xcb", "--help"}, {"--help", "--bogus"}}) {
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
    EXPECT_TRUE(answer.err.starts_with(std::string("namvoro: ") + c.reason)) << answer.err;
    EXPECT_TRUE(
        answer.err.ends_with("\u201enamvoro --help\u201c zeigt, was das Programm versteht.\n"));
  }
}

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

// `namvoro ''` (an empty variable in a script) reaches the drop as a name that does not
// exist, never as the working folder, which would be listed whole.
TEST(CommandLineTest, AnEmptyArgumentNamesNothing) {
  const CommandLineAnswer answer = Read({"", "Bilder", "--", ""});
  EXPECT_TRUE(answer.run);
  ASSERT_EQ(answer.files, (std::vector<std::string>{"", "Bilder", ""}));
  EXPECT_EQ(NamedPaths(answer.files, "/home/u"),
            (std::vector<std::string>{"", "/home/u/Bilder", ""}));
  // A working folder that cannot be read leaves every name as it was given.
  EXPECT_EQ(NamedPaths(answer.files, ""), answer.files);
}

}  // namespace
}  // namespace namvoro
