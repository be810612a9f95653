// The tools' shared reading and writing of whole files.
#include "common/toolbase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/files.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::WriteText;

// The message of the TToolError the body throws; empty when it throws none.
template <class Body>
std::string ErrorOf(Body&& body) {
  try {
    body();
  } catch (const tools::TToolError& e) {
    return e.what();
  }
  return {};
}

TEST(ToolBase, ReadFileTakesOnlyRegularFiles) {
  testsupport::TTempDir dir;
  const fs::path fifo = dir.path / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path path;
    const char* problem;
  } cases[] = {
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {dir.path, "is a folder, not a file"},
      {dir.path / "none.png", "no such file"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf([&] { tools::ReadFile(c.path); });
    EXPECT_EQ(error, c.path.string() + ": " + c.problem);
  }
  WriteText(dir.path / "a.txt", "abc");
  EXPECT_EQ(tools::ReadFile(dir.path / "a.txt"), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(ToolBase, WritesGoThroughAUniqueTemporary) {
  testsupport::TTempDir dir;
  // The user's own files that look like temporaries survive a write.
  WriteText(dir.path / "out.sg.tmp", "mine");
  WriteText(dir.path / ".out.sg.tmp", "mine too");
  tools::WriteFile(dir.path / "out.sg", {'x'});
  EXPECT_EQ(ReadText(dir.path / "out.sg"), "x");
  EXPECT_EQ(ReadText(dir.path / "out.sg.tmp"), "mine");
  EXPECT_EQ(ReadText(dir.path / ".out.sg.tmp"), "mine too");

  {
    tools::TOutputFile first(dir.path / "b");
    tools::TOutputFile second(dir.path / "b");
    EXPECT_NE(first.Temporary(), second.Temporary());
    EXPECT_EQ(first.Temporary().parent_path(), dir.path);
  }
  // Neither was committed: nothing is left but the files above.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);

  // An output that names a folder is refused, leaving no stray file in it.
  fs::create_directories(dir.path / "folder");
  EXPECT_EQ(ErrorOf([&] { tools::WriteFile(dir.path / "folder", {'x'}); }),
            (dir.path / "folder").string() + ": is a folder, not a file");
  EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 4);
}

}  // namespace
