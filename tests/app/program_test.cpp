// The program end to end in automation mode, as a separate process.
#include "app/program.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/headless/headless.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

class ProgramTest : public ::testing::Test {
protected:
  // Runs orv with the test's own data and lock folders; returns its exit code.
  int Run(const std::string& arguments) {
    const std::string command = "XDG_DATA_HOME='" + (dir.path / "data").string() + "' XDG_RUNTIME_DIR='" +
                                dir.path.string() + "' '" ORV_PROGRAM "' " + arguments + " 2>'" +
                                (dir.path / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::path SettingsFile() const {
    return dir.path / "data" / kVendorFolder / kGameFolder / "menu.inf";
  }

  testsupport::TTempDir dir;
};

TEST_F(ProgramTest, HeadlessRunDumpsStateAndWritesSettingsAtExit) {
  const auto dump = dir.path / "state.txt";
  const auto shot = dir.path / "shot.png";
  ASSERT_EQ(Run("--headless --frames 3 -f --dump 2:" + dump.string() + " --shot 1:" + shot.string()), 0);
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("frame=2\n"), std::string::npos);
  EXPECT_NE(text.find("FontName=MS Gothic\n"), std::string::npos);
  EXPECT_EQ(testsupport::ReadText(shot).substr(1, 3), "PNG");
  // "-f" is saved like any other change of the settings.
  EXPECT_NE(testsupport::ReadText(SettingsFile()).find("FullScreenMode=0x00000001\r\n"), std::string::npos);
}

TEST_F(ProgramTest, InputScriptDrivesTheWindowProcedure) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  testsupport::WriteText(input, "# hold ctrl to skip\n0 command 0\n1 keydown ctrl\n");
  testsupport::WriteText(SettingsFile(), "CtrlSkip=1\r\n");
  ASSERT_EQ(Run("--headless --frames 3 --input " + input.string() + " --dump 2:" + dump.string()), 0);
  EXPECT_NE(testsupport::ReadText(dump).find("Skip=0x00000001\n"), std::string::npos);
}

TEST_F(ProgramTest, ABadInputScriptIsReportedWithItsLine) {
  const auto input = dir.path / "input.txt";
  testsupport::WriteText(input, "0 move 1 1\n1 jump\n");
  EXPECT_EQ(Run("--headless --input " + input.string()), 2);
  EXPECT_NE(testsupport::ReadText(dir.path / "stderr.txt").find("input.txt:2"), std::string::npos);
}

TEST_F(ProgramTest, ASecondInstanceLeavesAtOnceAndTouchesNothing) {
  setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  platform::TPosixSystem system;
  const auto firstInstance = system.LockSingleInstance(kInstanceName);
  ASSERT_NE(firstInstance, nullptr);
  EXPECT_EQ(Run("--headless --frames 100000"), 0);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  // The first instance still holds its lock.
  EXPECT_EQ(system.LockSingleInstance(kInstanceName), nullptr);
}

}  // namespace
