// The text of numbers in the data files, and reading it back.
#include "store/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel {
namespace {

TEST(NumberText, FloatsAsTheDataFilesWriteThem) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{340000.0f, "340000"}, {1.9f, "1.9"},
                        {0.1f, ".1"},          {0.05f, ".05"},
                        {-0.5f, "-.5"},        {12345678.0f, "1.234568E+07"},
                        {0.0f, "0"},           {542.0f, "542"},
                        {-550.0f, "-550"},     {25000.0f, "25000"},
                        {0.95f, ".95"},        {9999999.0f, "9999999"},
                        {1.0e7f, "1E+07"},     {0.0000001f, ".0000001"},
                        {1.0e-8f, "1E-08"},    {1.5e-30f, "1.5E-30"},
                        // An eighth digit of exactly 5 goes away from zero.
                        {12345675.0f, "1.234568E+07"}, {-12345665.0f, "-1.234567E+07"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FloatText(c.value), c.text) << c.value;
    // Seven digits give the float back, but for values that need eight.
    if (std::fabs(c.value) < 1e7f) {
      EXPECT_EQ(static_cast<float>(NumberValue(c.text)), c.value) << c.text;
    }
  }
}

TEST(NumberText, SevenDigitsCarryARoundingResidueAway) {
  volatile float sum = 0;  // 32-bit arithmetic, step by step
  for (int i = 0; i < 10; ++i) sum = sum + 0.1f;
  ASSERT_NE(sum, 1.0f) << "ten tenths do not make exactly one in 32 bits";
  EXPECT_EQ(FloatText(sum), "1");
  EXPECT_EQ(static_cast<float>(NumberValue(FloatText(sum))), 1.0f);

  volatile float z = 0;
  for (int i = 0; i < 19; ++i) z = z + 0.1f;
  for (int i = 0; i < 19; ++i) z = z - 0.1f;
  EXPECT_EQ(FloatText(z), "1.490116E-08");
  EXPECT_FLOAT_EQ(static_cast<float>(NumberValue(FloatText(z))), z);
}

TEST(NumberText, IntegersAndReadingLeniently) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-250), "-250");
  EXPECT_EQ(IntText(32767), "32767");
  EXPECT_EQ(NumberValue("  -.5"), -0.5);
  EXPECT_EQ(NumberValue("1.5D+02"), 150.0);
  EXPECT_EQ(NumberValue("x"), 0.0);
}

}  // namespace
}  // namespace ostrel
