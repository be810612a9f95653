/*
 * Checks how a variable reference, made of a bank name and an index, leads to a float in the
 * global area or in the running module's locals, and how the assignment and comparison codes act
 * on that float. The fixture starts the system first, because the local banks need a running
 * module.
 */
#include "script/variables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qelib/random.h"
#include "scriptfixture.h"

namespace {

using script::VariableRef;
using scripttest::F;

struct Variables : ::testing::Test, scripttest::TScriptFixture {
  void SetUp() override {
    scripttest::TModuleBuilder start(1), a(2);
    start.Op(12);
    a.Op(12);
    Add("start", start);
    Add("a", a);
    ASSERT_TRUE(Start());
  }
  // Bound to the fixture's system, so local banks follow whichever module is running at the time.
  // The base class is constructed first, which makes both references valid here.
  script::TVariables vars{system, diagnostics};
};

TEST_F(Variables, BanksResolveInTheirAreas) {
  EXPECT_EQ(vars.Resolve(VariableRef("GLO", 255)), vars.Resolve(VariableRef("FLG", 255)));
  EXPECT_EQ(vars.Resolve(VariableRef("GLB", 7)), vars.Global(7));
  EXPECT_EQ(vars.Resolve(VariableRef("STA", 0)), vars.Global(256));
  EXPECT_EQ(vars.Resolve(VariableRef("HST", 3)), vars.Resolve(VariableRef("HSC", 3)));
  // Global banks are 256 floats each: STA starts at 256, and MOV 255 is 5 * 256 + 255 = 1535.
  EXPECT_EQ(vars.Resolve(VariableRef("MOV", 255)), vars.Global(1535));
  EXPECT_EQ(vars.Resolve(VariableRef("TMP", 255)), system.Running()->Local(255));
  EXPECT_EQ(vars.Resolve(VariableRef("TEM", 0)), system.Running()->Local(0));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Variables, UnknownBankIsReportedAndChangesNothing) {
  const std::vector<float> before = vars.Area();
  vars.Assign(VariableRef("ABC", 1), script::kAssignSet, F(9.0f));
  EXPECT_EQ(vars.Area(), before);
  EXPECT_EQ(errors, std::vector<std::string>{"知らない変数名です: ABC"});
  // An unresolved variable does not count as 0: even the comparison with 0.0 is false.
  EXPECT_FALSE(vars.Compare(VariableRef("ABC", 1), script::kCompareEqual, 0.0f));
}

TEST_F(Variables, AssignmentCodes) {
  const uint32_t x = VariableRef("GLO", 1);
  const uint32_t y = VariableRef("TMP", 2);
  const struct {
    int32_t code;
    float start, value, expected;
  } cases[] = {
      {5, 3.0f, 7.0f, 7.0f},  {6, 3.0f, 7.0f, 10.0f}, {7, 3.0f, 7.0f, -4.0f},
      {8, 3.0f, 7.0f, 21.0f}, {9, 3.0f, 2.0f, 1.5f},  {4, 3.0f, 7.0f, 3.0f},
  };
  for (const auto& c : cases) {
    *vars.Resolve(x) = c.start;
    // Assign takes the value as raw bits, which F makes from a float; AssignFrom below must give
    // the same result from a variable.
    vars.Assign(x, c.code, F(c.value));
    EXPECT_EQ(*vars.Resolve(x), c.expected) << c.code;
    *vars.Resolve(x) = c.start;
    *vars.Resolve(y) = c.value;
    vars.AssignFrom(x, c.code, y);
    EXPECT_EQ(*vars.Resolve(x), c.expected) << c.code;
  }
  // Code 4 is unknown and leaves 3.0 in place. It is reported twice, once for each form of
  // assignment.
  EXPECT_EQ(errors, std::vector<std::string>(2, "知らないオペレータっぽい"));
  // Code 5 copies the bits as they are, a NaN payload included.
  vars.Assign(x, script::kAssignSet, 0xFFFFFFFFu);
  // Compares bits, because a NaN is not equal to itself.
  EXPECT_EQ(std::bit_cast<uint32_t>(*vars.Resolve(x)), 0xFFFFFFFFu);
  *vars.Resolve(x) = 1.0f;
  vars.Assign(x, script::kAssignDiv, F(0.0f));
  // Dividing by zero follows float rules: 1 / 0 gives infinity.
  EXPECT_TRUE(std::isinf(*vars.Resolve(x)));
}

TEST_F(Variables, ComparisonCodes) {
  const uint32_t x = VariableRef("GLO", 1);
  const uint32_t y = VariableRef("GLO", 2);
  const struct {
    int32_t code;
    float left, right;
    bool expected;
  } cases[] = {
      {0, 1.0f, 1.0f, true},  {0, 1.0f, 2.0f, false},  {1, 1.0f, 2.0f, true},
      {2, 1.0f, 2.0f, false}, {3, 2.0f, 2.0f, true},   {4, 1.0f, 2.0f, false},
      {10, 1.0f, 2.0f, true}, {10, 1.0f, 1.0f, false}, {7, 1.0f, 1.0f, false},
  };
  for (const auto& c : cases) {
    *vars.Resolve(x) = c.left;
    *vars.Resolve(y) = c.right;
    EXPECT_EQ(vars.Compare(x, c.code, c.right), c.expected) << c.code;
    EXPECT_EQ(vars.CompareWith(x, c.code, y), c.expected) << c.code;
  }
  // Code 7 is unknown: it gives false even for equal values and is reported once by each form of
  // comparison.
  EXPECT_EQ(errors, std::vector<std::string>(2, "知らないオペレータです"));
}

TEST_F(Variables, OneModuleEnteredTwiceKeepsSeparateLocals) {
  const uint32_t t = VariableRef("TMP", 0);
  ASSERT_TRUE(system.PushModule("a", false));
  *vars.Resolve(t) = 1.0f;
  ASSERT_TRUE(system.PushModule("a", false));
  // The second entry of a starts with zeroed locals, and Return uncovers the first entry's 1.0
  // again.
  EXPECT_EQ(*vars.Resolve(t), 0.0f);
  *vars.Resolve(t) = 2.0f;
  system.Return();
  EXPECT_EQ(*vars.Resolve(t), 1.0f);
}

TEST_F(Variables, ResetsClearTheRightFloats) {
  *vars.Global(255) = 1.0f;
  *vars.Global(256) = 2.0f;
  vars.ClearFlags();
  // Indexes 255 and 256 lie on either side of the boundary: ClearFlags stops before 256, while
  // Clear zeroes that one too.
  EXPECT_EQ(*vars.Global(255), 0.0f);
  EXPECT_EQ(*vars.Global(256), 2.0f);
  vars.Clear();
  EXPECT_EQ(*vars.Global(256), 0.0f);
}

TEST(RandomDraws, ZeroAndOneAlwaysGiveZero) {
  qelib::TRandom random;
  // Draws are random, so the range 0 to n - 1 is checked repeatedly; a bound of 0 also gives 0.
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Random(1), 0);
    const int32_t r = random.Random(6);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 6);
  }
}

}  // namespace
