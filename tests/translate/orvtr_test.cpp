// "orvtr extract" on the demo game: the template names every kind of text
// by a stable identity, survives msgmerge and msgfmt --check, and the demo's
// English translation covers all of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kFolder = std::filesystem::path(::testing::TempDir()) / "orvtr-test";

// Runs a command; returns its exit code and, in output, what it printed
// (both streams).
int Shell(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  output.clear();
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::filesystem::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

class Orvtr : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(kFolder);
    ASSERT_EQ(Shell(std::string(ORVTR_PROGRAM) + " extract " + DEMO_FOLDER + " -o " + pot.string(), output),
              0)
        << output;
  }
  std::filesystem::path pot = kFolder / "demo.pot";
  std::string output;
};

TEST_F(Orvtr, TemplateHoldsEveryKindOfTextReadably) {
  const std::string text = Read(pot);
  for (const char* expected : {
           "#. Module: messages\nmsgctxt \"messages:2:m0:body\"\nmsgid "
           "\"夜の駅。最後の電車が出たあと、ホームには誰もいない。\"",
           "#. Speaker: ミナ\nmsgctxt \"messages:2:m1:body\"",
           "msgctxt \"messages:2:m1:name\"\nmsgid \"ミナ\"",
           "msgid \"空を見上げると、[[北の星]]が光っていた。\"",
           "msgctxt \"choices:5:c1.2:label\"\nmsgid \"ホームをもう一度見る\"",
           "msgctxt \"choices:5:c7.0:preview-body\"\nmsgid \"駅前の道にしようよ。\"",
           "msgctxt \"hints:0:h0.0.0:hint\"\nmsgid \"\"\n\"駅で切符を\\n\"\n\"買ってみる\"",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST_F(Orvtr, TemplateRoundTripsThroughTheGettextTools) {
  const std::filesystem::path merged = kFolder / "merged.pot";
  ASSERT_EQ(Shell("msgmerge --quiet -o " + merged.string() + " " + pot.string() + " " + pot.string(), output),
            0)
      << output;
  EXPECT_EQ(Read(merged), Read(pot));
  EXPECT_EQ(Shell("msgfmt --check -o /dev/null " + pot.string(), output), 0) << output;

  // The demo's translation, merged with the template, is whole: no entry
  // untranslated, fuzzy or left over.
  const std::filesystem::path english = kFolder / "en.po";
  ASSERT_EQ(Shell("msgmerge --quiet --no-fuzzy-matching -o " + english.string() + " " + DEMO_TRANSLATION +
                      " " + pot.string(),
                  output),
            0)
      << output;
  ASSERT_EQ(Shell("msgfmt --check --statistics -o /dev/null " + english.string(), output), 0) << output;
  EXPECT_EQ(output.find("untranslated"), std::string::npos) << output;
  EXPECT_EQ(output.find("fuzzy"), std::string::npos) << output;
  EXPECT_EQ(Read(english).find("#~"), std::string::npos);
}

}  // namespace
