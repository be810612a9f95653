// Bad inputs given to the tools themselves: each run fails with a message
// naming the file and the problem, and writes over nothing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::WriteText;

// Each test gets its own temporary folder and runs the real tool programs through the shell, so
// what it can check is the exit code, the text on stderr and the files left behind.
class ToolInputs : public ::testing::Test {
protected:
  // Runs a tool with arguments already quoted; returns its exit code and keeps
  // what it wrote to stderr in err.
  int Run(const std::string& program, const std::string& arguments) {
    // The single quotes keep the shell from splitting or expanding the program's path and the file
    // names, so none of them may contain a single quote.
    const std::string command =
        "'" + program + "' " + arguments + " 2>'" + (dir.path / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    err = ReadText(dir.path / "stderr");
    // std::system gives a wait status, not an exit code. A tool killed by a signal yields -1, so a
    // crash can't pass for the expected failure code 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // An empty name gives the folder itself, with a trailing separator.
  std::string Path(const std::string& name) const { return "'" + (dir.path / name).string() + "'"; }

  testsupport::TTempDir dir;
  // Replaced by every Run, so check it before the next one.
  std::string err;
};

// Most significant byte first, as PNG stores its integers: 70000 (0x00011170) becomes 00 01 11 70.
void PutBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift);
}

// The length counts the data alone, while the checksum covers type and data together, which is why
// body joins them first.
void PutChunk(std::string& out, const std::string& type, const std::string& data) {
  PutBig32(out, uint32_t(data.size()));
  const std::string body = type + data;
  out += body;
  PutBig32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A well-formed PNG header claiming a width x height grey picture, followed by
// a few bytes of picture data.
std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, width);
  PutBig32(header, height);
  // The explicit length keeps the zero bytes; without it the string would end after the first byte
  // and the header would fall short of its 13 bytes.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  PutChunk(png, "IHDR", header);
  // Exactly the data of a 7 x 8 picture: 8 rows of one filter byte and 7 pixels. With any larger
  // claim the header promises more than follows.
  const std::string rows(64, '\0');
  std::string packed(compressBound(uLong(rows.size())), '\0');
  // Holds the buffer's capacity going in and the packed length coming out, to which packed is then
  // cut.
  uLongf packedSize = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
           uLong(rows.size()));
  packed.resize(packedSize);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

// The archive's member has the archive's own name, so extracting into the archive's folder would
// land on it.
TEST_F(ToolInputs, ExtractNeverWritesOverTheArchive) {
  WriteText(dir.path / "in" / "a.pk", "member bytes");
  ASSERT_EQ(Run(ORVPACK_PROGRAM, "create " + Path("a.pk") + " " + Path("in")), 0) << err;
  const std::string archive = ReadText(dir.path / "a.pk");
  EXPECT_EQ(Run(ORVPACK_PROGRAM, "extract " + Path("a.pk") + " -C " + Path("")), 1);
  EXPECT_NE(err.find("a.pk\" would overwrite the archive itself"), std::string::npos) << err;
  EXPECT_EQ(ReadText(dir.path / "a.pk"), archive);
}

// The first case breaks the limit on a side. In the second both sides fit, but 400,000,000 pixels
// are too many to hold.
TEST_F(ToolInputs, PngHeadersAreCheckedBeforeAnyPixelMemory) {
  const struct {
    uint32_t width, height;
    const char* problem;
  } cases[] = {
      {70000, 16, "70000 x 16 pixels is larger than the image format's 65535 x 65535"},
      {20000, 20000, "20000 x 20000 pixels cannot be held in"},
  };
  for (const auto& c : cases) {
    WriteText(dir.path / "big.png", PngClaiming(c.width, c.height));
    EXPECT_EQ(Run(ORVIMAGE_PROGRAM, "encode " + Path("big.png") + " -o " + Path("out.sg")), 1);
    EXPECT_NE(err.find("big.png: a picture of " + std::string(c.problem)), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.path / "out.sg"));
  }
  // The same small picture with an honest header is accepted.
  WriteText(dir.path / "small.png", PngClaiming(7, 8));
  // Comes last because it creates out.sg, which the loop above requires to be absent.
  EXPECT_EQ(Run(ORVIMAGE_PROGRAM, "encode " + Path("small.png") + " -o " + Path("out.sg")), 0) << err;
}

// 4294967316 is 2^32 + 20 and 4294967297 is 2^32 + 1: cut to 32 bits they would pass as 20 and 1,
// so the check must see the full numbers.
TEST_F(ToolInputs, CanvasAndPositionMustFitSixteenBits) {
  WriteText(dir.path / "small.png", PngClaiming(7, 8));
  for (const char* placement :
       {"--canvas 4294967316 20 --at 0 0", "--canvas 20 20 --at -1 0", "--canvas 20 20 --at 0 4294967297"}) {
    EXPECT_EQ(
        Run(ORVIMAGE_PROGRAM, "encode " + Path("small.png") + " -o " + Path("out.sg") + " " + placement), 1)
        << placement;
    EXPECT_NE(err.find("values must lie in 0..65535"), std::string::npos) << err;
  }
}

// The expected path joins the manifest's folder with the name, so names in a manifest are relative
// to it, not to the working directory.
TEST_F(ToolInputs, AMissingFileOfAManifestIsReportedOnItsLine) {
  WriteText(dir.path / "anim.txt", "sequence -\nobject 1 png gone.png\n");
  EXPECT_EQ(Run(ORVIMAGE_PROGRAM, "anim " + Path("anim.txt") + " -o " + Path("out.sg")), 1);
  EXPECT_NE(err.find("anim.txt: line 2: " + (dir.path / "gone.png").string() + ": no such file"),
            std::string::npos)
      << err;
}

TEST_F(ToolInputs, PackedScriptNamesNeedACodePage932Form) {
  WriteText(dir.path / "src" / "😀.txt", ".unique 1\n  return\n");
  EXPECT_EQ(Run(ORVSCRIPT_PROGRAM, "packasm " + Path("src") + " -o " + Path("script.pk")), 1);
  EXPECT_NE(err.find("the name \"😀\" has no code page 932 form"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir.path / "script.pk"));
}

}  // namespace
