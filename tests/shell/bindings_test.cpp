/*
 * Pins down how text lines become key and pad bindings, how an action is rebound, and how the
 * bindings file is created and read. Named turns a short text such as pad:x into the TInput that
 * the lookups take. Parse returns the bindings and fills a list of numbered errors beside them;
 * LoadBindings passes such errors to a callback as text.
 */
#include "config/bindings.h"

#include <gtest/gtest.h>

#include "config/bindingsfile.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

TInput Named(const char* text) {
  TInput input;
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be used
  // in a function that returns TInput. A text that does not parse fails the test but still yields
  // an input.
  EXPECT_TRUE(ParseInput(text, input)) << text;
  return input;
}

// Every bad line is reported with its number and skipped; the good lines
// around it, before and after, all bind.
TEST(Bindings, BadLinesAreReportedWithTheirNumberAndTheRestBind) {
  const std::string text =
      "# comment\n"
      "advance = space\r\n"
      "\n"
      "  cancel=pad:b  \n"
      "advance pad:a\n"
      "jump = pad:a\n"
      "advance = pad:z\n"
      "skip = ctrl\n"
      "auto =\n"
      "backlog = space\n"
      "advance = space\n"
      "quick-save = ctrl+shift+s\n"
      "focus-up = pad:up";
  struct TBad {
    int32_t line;
    const char* says;
  };
  // Comment and blank lines count too, which is why the first error, the advance line without an
  // equals sign, is number 5.
  const TBad expected[] = {{5, "no \"=\""},
                           {6, "unknown action \"jump\""},
                           {7, "\"pad:z\""},
                           {8, "\"ctrl\""},
                           {9, "unknown key"},
                           {10, "already bound to advance"},
                           {11, "already bound to advance"}};
  std::vector<TBindingError> errors;
  const TBindings bindings = TBindings::Parse(text, errors);
  ASSERT_EQ(errors.size(), std::size(expected));
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].line, expected[i].line);
    EXPECT_NE(errors[i].message.find(expected[i].says), std::string::npos) << errors[i].message;
  }
  EXPECT_EQ(bindings.ActionOf(Named("space")), TAction::Advance);
  EXPECT_EQ(bindings.ActionOf(Named("pad:b")), TAction::Cancel);
  EXPECT_EQ(bindings.ActionOf(Named("ctrl+shift+s")), TAction::QuickSave);
  EXPECT_EQ(bindings.ActionOf(Named("pad:up")), TAction::FocusUp);
  EXPECT_FALSE(bindings.ActionOf(Named("pad:a")));
  EXPECT_TRUE(bindings.InputsOf(TAction::Backlog).empty());
}

TEST(Bindings, TheDefaultsKeepTheShortcutsAndReadBackFromTheirFile) {
  const TBindings defaults = TBindings::Defaults();
  EXPECT_EQ(defaults.ActionOf(Named("ctrl+s")), TAction::QuickSave);
  EXPECT_EQ(defaults.ActionOf(Named("alt+enter")), TAction::FullScreen);
  EXPECT_EQ(defaults.ActionOf(Named("ctrl+shift+c")), TAction::CopyPage);
  EXPECT_EQ(defaults.ActionOf(Named("ctrl+c")), TAction::Capture);
  EXPECT_EQ(defaults.ActionOf(Named("pad:a")), TAction::Advance);
  EXPECT_EQ(defaults.ActionOf(Named("pad:start")), TAction::Configuration);
  std::vector<TBindingError> errors;
  const TBindings read = TBindings::Parse(defaults.Text(), errors);
  EXPECT_TRUE(errors.empty());
  // Runs over every action value, so an action added without a default input fails here.
  for (int32_t i = 0; i < kActionCount; ++i) {
    const auto action = static_cast<TAction>(i);
    EXPECT_EQ(read.InputsOf(action), defaults.InputsOf(action)) << ActionName(action);
    EXPECT_FALSE(defaults.InputsOf(action).empty()) << ActionName(action);
  }
}

TEST(Bindings, ARebindReplacesTheActionsInputOfItsKindAndTakesItFromOthers) {
  TBindings bindings = TBindings::Defaults();
  bindings.Rebind(TAction::Advance, Named("pad:x"));
  // The new input goes to the end of the list: enter, pad:x here, then pad:x, space once space has
  // replaced enter.
  EXPECT_EQ(bindings.InputsOf(TAction::Advance), (std::vector{Named("enter"), Named("pad:x")}));
  EXPECT_EQ(bindings.InputsOf(TAction::HideWindow), std::vector{Named("ctrl+w")});
  bindings.Rebind(TAction::Advance, Named("space"));
  EXPECT_EQ(bindings.InputsOf(TAction::Advance), (std::vector{Named("pad:x"), Named("space")}));
}

TEST(BindingsFile, AMissingFileIsWrittenWithTheDefaultsAndABadLineIsReported) {
  const testsupport::TTempDir dir;
  const std::filesystem::path file = dir.path / "config" / "bindings.conf";
  std::vector<std::string> reports;
  const auto report = [&reports](const std::string& text) { reports.push_back(text); };
  LoadBindings(file, report);
  EXPECT_TRUE(reports.empty());
  ASSERT_TRUE(std::filesystem::exists(file));
  std::vector<TBindingError> errors;
  TBindings::Parse(testsupport::ReadText(file), errors);
  EXPECT_TRUE(errors.empty());

  testsupport::WriteText(file, "advance = pad:y\nadvance = nothing\n");
  const TBindings read = LoadBindings(file, report);
  ASSERT_EQ(reports.size(), 1u);
  // rfind with position 0 matches at the start alone, so this checks that the report begins with
  // the path and line number.
  EXPECT_EQ(reports[0].rfind(file.string() + ":2: unknown key or button", 0), 0u) << reports[0];
  EXPECT_EQ(read.ActionOf(Named("pad:y")), TAction::Advance);
}

}  // namespace
