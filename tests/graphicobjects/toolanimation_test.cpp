// An animation built by the image tool from a manifest plays as written:
// embedded and named sub-objects, steps with offsets and opacities, looping
// and a pending sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/animatedgraphic.h"
#include "objectfixture.h"
#include "support/files.h"

using namespace objecttest;

namespace {

// Builds an animation from this text with the image tool, loads the result by name and compares
// six frames of cues with positions worked out by hand. The body and the ghost are embedded by the
// tool, so they are left out of the pack, while the hand is only named and has to be found there
// on loading. Each frame is drawn before its tick, so frame 0 shows the first step.
constexpr const char* kManifest = R"(# a waving figure
object 1 sg body.sg
object 2 sg ghost.sg
object 3 name parts/hand
sequence -
step
entry 1 0 0 0 1.0
entry 3 0 5 5 1.0
step
entry 2 0 10 0 0.5
sequence wave 7
step
entry 3 0 0 -20 1.0
)";

// Opacities are compared exactly, which works because 1.0 and 0.5 have exact float values.
struct Item {
  int32_t x, y;
  float opacity;
  bool operator==(const Item&) const = default;
};

// GoogleTest finds this through the namespace of Item; without it a mismatch would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Item& item) {
  return out << "(" << item.x << ", " << item.y << ", " << item.opacity << ")";
}

}  // namespace

TEST_F(TObjectTest, AnimationFromTheImageToolPlaysAsWritten) {
  const std::filesystem::path folder = root / "manifest";
  testsupport::WriteText(folder / "figure.txt", kManifest);
  Write(folder / "body.sg", SolidImage(10, 10, 0xFF0000));
  Write(folder / "ghost.sg", SolidImage(10, 10, 0x0000FF));
  const std::string command = std::string(ORVIMAGE_PATH) + " anim '" + (folder / "figure.txt").string() +
                              "' -o '" + (folder / "figure.sg").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string built = testsupport::ReadText(folder / "figure.sg");
  Pack({{"figure.sg", Bytes(built.begin(), built.end())}, {"parts/hand.sg", SolidImage(6, 6, 0x00FF00)}});

  TAnimatedGraphic figure;
  figure.LoadByName(&renderer, kPack, "figure", nullptr);
  ASSERT_EQ(figure.ObjectCount(), 3);
  ASSERT_NE(figure.Object(3), nullptr);
  EXPECT_EQ(figure.Object(3)->Width(), 6);
  figure.SetPosition(100, 50);

  const int32_t big = (kScreenWidth - 10) / 2, bigTop = (kScreenHeight - 10) / 2;
  const int32_t small = (kScreenWidth - 6) / 2, smallTop = (kScreenHeight - 6) / 2;
  // The body lands at 635 + 100 = 735 and the hand at 637 + 105 = 742: object position, entry
  // offset and centring margin add up, and the margin depends on each picture's size.
  const std::vector<Item> first = {{big + 100, bigTop + 50, 1.0f}, {small + 105, smallTop + 55, 1.0f}};
  const std::vector<Item> second = {{big + 110, bigTop + 50, 0.5f}};
  const std::vector<Item> waving = {{small + 100, smallTop + 30, 1.0f}};
  const std::vector<std::vector<Item>> expected = {first, second, first, second, waving, waving};

  for (size_t frame = 0; frame < expected.size(); ++frame) {
    // Frame 3 still shows the second step, since a pending sequence waits for the running one to
    // finish. The tick after this frame brings in "wave", whose single step then repeats.
    if (frame == 3) figure.SetPendingSequence("wave");
    renderer.BeginCueList(false);
    EXPECT_TRUE(figure.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false));
    std::vector<Item> drawn;
    for (const TCue& cue : Cues()) drawn.push_back({cue.x, cue.y, cue.opacity});
    EXPECT_EQ(drawn, expected[frame]) << "frame " << frame;
    figure.Tick();
  }
  EXPECT_EQ(figure.SequenceName(), "wave");
  EXPECT_EQ(figure.CurrentSequence()->identifier, 7u);
}
