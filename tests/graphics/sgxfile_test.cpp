// Animation files: parsing objects and sequences, and the manifest writer
// that builds them.
#include <gtest/gtest.h>

#include <map>

#include "graphics/sgformat.h"
#include "graphics/sgxfile.h"
#include "orvimage/animmanifest.h"
#include "orvimage/sgencoder.h"
#include "qelib/littleendian.h"
#include "sgfixtures.h"

namespace {

using fixtures::Bytes;

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void. A failed parse is
// therefore recorded but the file is still returned, so callers assert sizes before they index
// into it.
TSgxFile Parse(const Bytes& bytes) {
  TSgxFile file;
  EXPECT_TRUE(file.Parse(bytes.data(), bytes.size()));
  return file;
}

// An object's number is its index plus one: objects[0] is object 1 and objects[4] is object 5,
// with 2 to 4 left as gaps. Entries refer to objects by number.
TSgxFile Sample() {
  TSgxFile animation;
  animation.objects.resize(5);
  animation.objects[0] = TSgxObject{true, false, "", fixtures::File({})};
  animation.objects[4] = TSgxObject{true, true, "chr\x83\x41.sg", {}};
  // This reference points into the vector, so blink must be filled completely before the next
  // emplace_back, which may reallocate and leave it dangling.
  TSgxSequence& blink = animation.sequences.emplace_back();
  blink.identifier = 77;
  blink.name = "blink";
  // Entry fields run object, step, x, y, opacity. The second step is deliberately empty, to show
  // that a step without entries survives the round trip.
  blink.steps = {{{1, 0, -3, 4, 0.5f}, {5, 2, 0, 0, 1.0f}}, {}};
  TSgxSequence& unnamed = animation.sequences.emplace_back();
  unnamed.steps = {{{2, 0, 0, 0, 1.0f}}};
  return animation;
}

TEST(SgxFile, ObjectsAndSequences) {
  const TSgxFile file = Parse(orvimage::AnimationFile(Sample()));
  ASSERT_EQ(file.objects.size(), 5u);
  // Unused numbers keep their places as absent objects; dropping them would shift object 5 and
  // break the entries that name it.
  for (size_t i : {1u, 2u, 3u}) EXPECT_FALSE(file.objects[i].present) << i;
  EXPECT_FALSE(file.objects[0].named);
  EXPECT_EQ(file.objects[0].embedded, fixtures::File({}));
  EXPECT_TRUE(file.objects[4].named);
  EXPECT_EQ(file.objects[4].name, "chr\x83\x41.sg");
  ASSERT_EQ(file.sequences.size(), 2u);
  EXPECT_EQ(file.sequences[0].identifier, 77u);
  EXPECT_EQ(file.sequences[0].name, "blink");
  ASSERT_EQ(file.sequences[0].steps.size(), 2u);
  ASSERT_EQ(file.sequences[0].steps[0].size(), 2u);
  const TSgxEntry& e = file.sequences[0].steps[0][0];
  EXPECT_EQ(std::make_tuple(e.object, e.step, e.x, e.y, e.opacity), std::make_tuple(1, 0, -3, 4, 0.5f));
  EXPECT_EQ(file.sequences[0].steps[0][1].step, 2);
  EXPECT_TRUE(file.sequences[0].steps[1].empty());
  EXPECT_EQ(file.sequences[1].name, "");
  EXPECT_FALSE(file.ShowsNothing());
}

TEST(SgxFile, LaterObjectReplacesEarlierAndZeroIsIgnored) {
  Bytes bytes = orvimage::AnimationFile(Sample());
  // Append a second object 1 (named) and an object 0.
  for (uint16_t number : {1, 0}) {
    // The chunk is 20 bytes: tag (4), size (4), number (2), named flag (2), name offset (4), then
    // "new" with its terminator. The offset 16 counts from the start of the chunk.
    const Bytes chunk = {'c', 'O', 'B', 'J', 20,  0,   0,   0, uint8_t(number), 0, 1, 0,
                         16,  0,   0,   0,   'n', 'e', 'w', 0};
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  // The header's size field at byte 4 has to cover the appended chunks as well.
  orvimage::SetU32(bytes, 4, uint32_t(bytes.size()));
  const TSgxFile file = Parse(bytes);
  // Still five: the second object 1 reuses index 0, and number 0 adds nothing.
  ASSERT_EQ(file.objects.size(), 5u);
  EXPECT_TRUE(file.objects[0].named);
  EXPECT_EQ(file.objects[0].name, "new");
}

TEST(SgxFile, MalformedChunksAreSkipped) {
  TSgxFile sample = Sample();
  Bytes bytes = orvimage::AnimationFile(sample);
  // Find the first sequence chunk and claim far more steps than it holds.
  size_t at = 8;
  while (qelib::ReadU32(&bytes[at]) != graphics::kSequenceChunkTag) at += qelib::ReadU32(&bytes[at + 4]);
  // Each case damages one field in a fresh copy and leaves the chunk's size intact, so the parser
  // can step over it and still find the second sequence.
  Bytes manySteps = bytes;
  orvimage::SetU32(manySteps, at + 16, 0x10000000);
  EXPECT_EQ(Parse(manySteps).sequences.size(), 1u);
  Bytes badName = bytes;
  orvimage::SetU32(badName, at + 12, 0xFFFF);
  EXPECT_EQ(Parse(badName).sequences.size(), 1u);
  Bytes badTable = bytes;
  orvimage::SetU32(badTable, at + 20, 0x7FFFFFFF);
  EXPECT_EQ(Parse(badTable).sequences.size(), 1u);

  // The same object takes the failed parse and then every truncated length, so Parse must also
  // cope with one that has been used before.
  TSgxFile file;
  Bytes wrongMagic = bytes;
  wrongMagic[3] = ' ';
  EXPECT_FALSE(file.Parse(wrongMagic.data(), wrongMagic.size()));
  // Objects alone draw nothing; without a sequence there is no entry to place them.
  sample.sequences.clear();
  EXPECT_TRUE(Parse(orvimage::AnimationFile(sample)).ShowsNothing());
  // Every truncation parses without reading outside the bytes.
  for (size_t length = 0; length < bytes.size(); ++length) file.Parse(bytes.data(), length);
}

TEST(SgxFile, PlainImageAsAnimation) {
  const Bytes image = fixtures::File({});
  const TSgxFile file = TSgxFile::FromPlainImage(image.data(), image.size());
  ASSERT_EQ(file.objects.size(), 1u);
  EXPECT_EQ(file.objects[0].embedded, image);
  ASSERT_EQ(file.sequences.size(), 1u);
  ASSERT_EQ(file.sequences[0].steps.size(), 1u);
  const TSgxEntry& e = file.sequences[0].steps[0][0];
  EXPECT_EQ(std::make_tuple(e.object, e.step, e.x, e.y, e.opacity), std::make_tuple(1, 0, 0, 0, 1.0f));
}

TEST(AnimManifest, BuildsObjectsAndSequences) {
  std::map<std::string, Bytes> files = {{"dir/frame.sg", fixtures::File({})}};
  // Stands in for the disk. at() throws for a path not in the map, so the test also proves that
  // paths are joined to "dir" and that object 3, given only by name, is never read.
  auto read = [&](const std::filesystem::path& path) { return files.at(path.string()); };
  const std::string manifest =
      "# eyes\n"
      "object 1 sg frame.sg\n"
      "object 3 name 目.sg   # a separate file\n"
      "sequence blink 9\n"
      "step\n"
      "  entry 1 0 -2 3 0.25\n"
      "step\n"
      "sequence -\n";
  const TSgxFile file = Parse(orvimage::AnimationFile(orvimage::ParseManifest(manifest, "dir", read)));
  ASSERT_EQ(file.objects.size(), 3u);
  EXPECT_EQ(file.objects[0].embedded, files["dir/frame.sg"]);
  EXPECT_EQ(file.objects[2].name, "\x96\xda.sg");  // code page 932
  ASSERT_EQ(file.sequences.size(), 2u);
  EXPECT_EQ(file.sequences[0].identifier, 9u);
  ASSERT_EQ(file.sequences[0].steps.size(), 2u);
  // 0.25 is exact in binary, so comparing floats for equality is sound here.
  EXPECT_EQ(file.sequences[0].steps[0][0].opacity, 0.25f);
  EXPECT_EQ(file.sequences[0].steps[0][0].x, -2);
  EXPECT_TRUE(file.sequences[1].steps.empty());

  // Line numbers start at 1 and count blank lines, as the last case shows.
  const struct {
    const char* text;
    const char* message;
  } errors[] = {
      {"step\n", "line 1: step before any sequence"},
      {"sequence a\nentry 1 0 0 0 1\n", "line 2: entry before any step"},
      {"object 0 name x\n", "line 1: bad object number \"0\""},
      {"sequence a\nstep\nentry 1 0 0 0 half\n", "line 3: bad opacity \"half\""},
      {"object 1 gif x\n", "line 1: object kind must be name, png or sg, not \"gif\""},
      {"\n\nwhat\n", "line 3: cannot read \"what\""},
  };
  for (const auto& e : errors) {
    try {
      orvimage::ParseManifest(e.text, "dir", read);
      // Reached only when nothing was thrown; an exception of another type escapes the catch and
      // fails the test.
      ADD_FAILURE() << e.text;
    } catch (const orvimage::TEncodeError& error) {
      // The std::string makes this compare text, not pointers.
      EXPECT_EQ(std::string(error.what()), e.message);
    }
  }
}

}  // namespace
