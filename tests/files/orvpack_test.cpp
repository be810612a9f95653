// The pack tool end to end: create, list, extract, add and replace on
// Japanese names, and its refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "files/packarchive.h"
#include "files/packwriter.h"
#include "qelib/codepage.h"

#ifdef ORVPACK_PATH

namespace {

namespace fs = std::filesystem;

// Runs the tool as a child process in a temporary folder of its own. Tests judge a run by its exit
// code, its captured output and the files it leaves, and in places open the result with
// TPackArchive to see what the tool itself doesn't print.
class OrvPack : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device seed;
    root = fs::temp_directory_path() / ("orvpack-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the teardown.
    fs::remove_all(root, ignored);
  }

  // Wraps a string in single quotes for a POSIX shell, where nothing inside them is special except
  // the quote itself. That one closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  static std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  // Runs orvpack with the arguments; returns its exit code and keeps its
  // output.
  int Run(const std::vector<std::string>& args) {
    // The command goes through a shell, so the tool path, the arguments and the redirect targets
    // are all quoted. Each run overwrites both output files, so out and err describe the latest
    // run only; check them before the next one.
    std::string command = Quote(ORVPACK_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((root / "stdout").string()) + " 2>" + Quote((root / "stderr").string());
    const int status = std::system(command.c_str());
    out = Read(root / "stdout");
    err = Read(root / "stderr");
    // A shell that did not exit normally gives -1, which fails the checks for 0 and for 1 alike.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static void Write(const fs::path& file, const std::string& text) {
    // An output stream doesn't create folders, so the parents have to exist before it opens the
    // file.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Every regular file below folder by its relative path, with its bytes.
  static std::map<std::string, std::string> Tree(const fs::path& folder) {
    // The map orders the paths, so two trees compare equal whatever order the file system lists
    // them in. Empty folders leave no trace in it.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file())
        tree[entry.path().lexically_relative(folder).generic_string()] = Read(entry.path());
    }
    return tree;
  }

  void MakeInput() {
    Write(root / "in/背景/夜の部屋.sg", "night room");
    Write(root / "in/背景/朝.sg", "morning");
    Write(root / "in/ペロナリ.txt", "title");
    // The explicit length of 9 is needed because the data starts with a zero byte; as a plain C
    // string it would be empty. It shows that members are handled as binary.
    Write(root / "in/script/start.ocb", std::string("\0\1\2binary", 9));
    Write(root / "in/empty.bin", "");
  }

  fs::path root;
  std::string out;
  std::string err;
};

TEST_F(OrvPack, RoundTripOnJapaneseNamesInBothVariants) {
  MakeInput();
  for (const bool v2 : {false, true}) {
    const fs::path archive = root / (v2 ? "two.pk" : "one.pk");
    std::vector<std::string> args = {"create"};
    // The option goes in ahead of the two paths.
    if (v2) args.push_back("--v2");
    args.insert(args.end(), {archive.string(), (root / "in").string()});
    ASSERT_EQ(Run(args), 0) << err;

    ASSERT_EQ(Run({"list", archive.string()}), 0) << err;
    // Code page 932 order: "朝" (0x92 0xA9) before "夜" (0x96 0xE9), unlike
    // their UTF-8 order.
    EXPECT_EQ(out, "empty.bin\nscript/start.ocb\nペロナリ.txt\n背景/朝.sg\n背景/夜の部屋.sg\n");

    const fs::path target = root / (v2 ? "out2" : "out1");
    ASSERT_EQ(Run({"extract", archive.string(), "-C", target.string()}), 0) << err;
    EXPECT_EQ(Tree(target), Tree(root / "in"));

    // Reading the archive through the library confirms that the option really changed the variant;
    // listing and extraction give the same results for both.
    TPackArchive pack;
    ASSERT_TRUE(pack.OpenFile(archive));
    EXPECT_EQ(pack.Variant2(), v2);
    EXPECT_TRUE(pack.Find(qelib::Utf8ToCp932("背景/朝.sg")).found);
  }
}

TEST_F(OrvPack, ExtractChosenMembers) {
  MakeInput();
  const fs::path archive = root / "a.pk";
  ASSERT_EQ(Run({"create", archive.string(), (root / "in").string()}), 0) << err;
  ASSERT_EQ(Run({"extract", archive.string(), "背景/朝.sg", "-C", (root / "out").string()}), 0) << err;
  EXPECT_EQ(Tree(root / "out"), (std::map<std::string, std::string>{{"背景/朝.sg", "morning"}}));
  // An unknown member makes the whole run fail, and the message has to name it.
  EXPECT_NE(Run({"extract", archive.string(), "none", "-C", (root / "out").string()}), 0);
  EXPECT_NE(err.find("none"), std::string::npos);
}

TEST_F(OrvPack, UpperCaseNamesAndSeeds) {
  MakeInput();
  const fs::path a = root / "a.pk";
  const fs::path b = root / "b.pk";
  const fs::path c = root / "c.pk";
  ASSERT_EQ(Run({"create", "--upper", "--seed", "9", a.string(), (root / "in").string()}), 0) << err;
  ASSERT_EQ(Run({"create", "--upper", "--seed", "9", b.string(), (root / "in").string()}), 0) << err;
  ASSERT_EQ(Run({"create", "--upper", "--seed", "10", c.string(), (root / "in").string()}), 0) << err;
  // The same input and seed give the same bytes, while seed 10 changes them.
  EXPECT_EQ(Read(a), Read(b));
  EXPECT_NE(Read(a), Read(c));
  ASSERT_EQ(Run({"list", a.string()}), 0);
  EXPECT_NE(out.find("SCRIPT/START.OCB\n"), std::string::npos);
  TPackArchive pack;
  ASSERT_TRUE(pack.OpenFile(a));
  EXPECT_TRUE(pack.UpperCaseNames());
  // The stored name is SCRIPT/START.OCB; the lower-case key matches because the archive's flag has
  // it folded first.
  EXPECT_TRUE(pack.Find("script/start.ocb").found);
}

TEST_F(OrvPack, AddAndReplaceMembers) {
  MakeInput();
  const fs::path archive = root / "a.pk";
  ASSERT_EQ(Run({"create", "--v2", "--seed", "4", archive.string(), (root / "in").string()}), 0) << err;
  Write(root / "more/ペロナリ.txt", "new title");
  Write(root / "more/追加.txt", "added");
  // Files given singly are stored under their bare names, without the folder they came from. One
  // therefore replaces the existing title and the other is new.
  ASSERT_EQ(Run({"add", archive.string(), (root / "more/ペロナリ.txt").string(),
                 (root / "more/追加.txt").string()}),
            0)
      << err;
  TPackArchive pack;
  ASSERT_TRUE(pack.OpenFile(archive));
  EXPECT_TRUE(pack.Variant2());  // add keeps the variant
  // Five members from the input plus one added; the replaced title doesn't count twice.
  EXPECT_EQ(pack.Count(), 6);
  ASSERT_EQ(Run({"extract", archive.string(), "-C", (root / "out").string()}), 0) << err;
  std::map<std::string, std::string> want = Tree(root / "in");
  want["ペロナリ.txt"] = "new title";
  want["追加.txt"] = "added";
  EXPECT_EQ(Tree(root / "out"), want);

  Write(root / "again/朝.sg", "replaced");
  EXPECT_NE(Run({"replace", archive.string(), (root / "again/朝.sg").string()}), 0);  // no member "朝.sg"
  fs::create_directories(root / "again2/背景");
  Write(root / "again2/背景/朝.sg", "replaced");
  // Files found through a folder are named relative to it, so this one becomes 背景/朝.sg and matches
  // the member that the bare name above missed.
  ASSERT_EQ(Run({"replace", archive.string(), (root / "again2").string()}), 0) << err;
  ASSERT_EQ(Run({"extract", archive.string(), "背景/朝.sg", "-C", (root / "out3").string()}), 0) << err;
  EXPECT_EQ(Read(root / "out3/背景/朝.sg"), "replaced");
}

TEST_F(OrvPack, BadInputLeavesTheArchiveAlone) {
  MakeInput();
  const fs::path archive = root / "a.pk";
  ASSERT_EQ(Run({"create", archive.string(), (root / "in").string()}), 0) << err;
  // The full bytes are kept, so that even a rewrite with the same members but a changed layout
  // would show.
  const std::string before = Read(archive);

  Write(root / "bad/😀.txt", "emoji");
  // The emoji has no code in code page 932. The output path already holds an archive, and a create
  // that fails must not have overwritten it.
  EXPECT_EQ(Run({"create", archive.string(), (root / "bad").string()}), 1);
  EXPECT_NE(err.find("😀.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("code page 932"), std::string::npos) << err;
  EXPECT_EQ(Read(archive), before);

  EXPECT_EQ(Run({"add", archive.string(), (root / "missing.txt").string()}), 1);
  EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;
  EXPECT_EQ(Read(archive), before);

  Write(root / "notpack.pk", "hello");
  EXPECT_EQ(Run({"list", (root / "notpack.pk").string()}), 1);
  EXPECT_NE(err.find("notpack.pk"), std::string::npos) << err;
  EXPECT_EQ(Run({"frobnicate"}), 1);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.find("orvpack create"), std::string::npos);
  // No temporary is left beside the archive.
  EXPECT_FALSE(fs::exists(root / ".a.pk.tmp"));
}

TEST_F(OrvPack, ExtractRefusesNamesThatLeaveTheFolder) {
  // An archive from elsewhere whose member would land above the target.
  for (const char* name : {"../escape", "/tmp/absolute", "a/../../escape"}) {
    TPackInput input;
    input.name = name;
    input.bytes = {'x'};
    // The builder accepts such names, so the refusal has to come from extraction.
    const std::vector<uint8_t> bytes = BuildPack({input}, TPackOptions{});
    Write(root / "evil.pk", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Run({"extract", (root / "evil.pk").string(), "-C", (root / "out").string()}), 1) << name;
    EXPECT_NE(err.find("outside"), std::string::npos) << err;
  }
  // From the target folder out, both ../escape and a/../../escape lead to this path, one level
  // above it.
  EXPECT_FALSE(fs::exists(root / "escape"));
}

}  // namespace

#endif
