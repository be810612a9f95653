/*
 * Checks how a command line string becomes switch flags and an optional log width, and how ApplyTo
 * then writes the given switches into the persistent settings.
 */
#include "shell/commandline.h"

#include <gtest/gtest.h>

#include "config/settings.h"

namespace {

TEST(CommandLine, SwitchesAreCaseInsensitiveLettersAfterADash) {
  struct TCase {
    const char* line;
    bool fullScreen, directDrawOff, stayWindowed, trace;
  };
  // "-d-w" shows that switches need no space between them, "-Z -Q" that unknown letters are
  // ignored, and "game -" that a lone dash sets nothing.
  for (const TCase& c :
       {TCase{"-f", true, false, false, false}, TCase{"-F", true, false, false, false},
        TCase{"-d-w", false, true, true, false}, TCase{"-Z -Q -t", false, false, false, true},
        TCase{"game -", false, false, false, false}}) {
    const TCommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.fullScreen, c.fullScreen) << c.line;
    EXPECT_EQ(parsed.directDrawOff, c.directDrawOff) << c.line;
    EXPECT_EQ(parsed.stayWindowed, c.stayWindowed) << c.line;
    EXPECT_EQ(parsed.trace, c.trace) << c.line;
  }
}

TEST(CommandLine, TunableTakesTheRestOfTheLine) {
  EXPECT_EQ(ParseCommandLine("-Xlogwidth=640").logWidth, 640);
  EXPECT_EQ(ParseCommandLine("-F -xlogwidth=12 -D").logWidth, 12);
  EXPECT_FALSE(ParseCommandLine("-F -xlogwidth=12 -D").directDrawOff);  // eaten by -X
  EXPECT_FALSE(ParseCommandLine("-Xwidth=640").logWidth.has_value());
}

TEST(CommandLine, SwitchesChangeThePersistentSettings) {
  TSettings settings;
  // Set beforehand so that the check after -O sees a change from true to false.
  settings.UseOverlappedRead = true;
  ParseCommandLine("-D -F -O").ApplyTo(settings);
  EXPECT_FALSE(settings.UseDirectDraw);
  EXPECT_TRUE(settings.FullScreenMode);
  EXPECT_FALSE(settings.UseOverlappedRead);
}

}  // namespace
