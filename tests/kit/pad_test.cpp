// A game controller's left stick holds one arrow at a time, the way the
// window and the page read it (faces/kit/pad.h): beyond half way the
// direction it leans furthest, let go below a quarter, and between the two
// what it held before, so a stick that trembles near half way does not type
// its arrow again and again.
#include "faces/kit/pad.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ostrel {
namespace {

struct Move {
  double x, y;
  std::optional<PadButton> held;  // after the move
  bool changed;
};

TEST(PadStick, HoldsTheArrowItLeansFurthestWithRoomBetweenPressAndRelease) {
  const std::vector<Move> moves = {
      {0.4, 0.0, std::nullopt, false},         // not yet half way
      {0.6, 0.0, PadButton::kRight, true},     // half way and more: right
      {0.3, 0.0, PadButton::kRight, false},    // back under half way, above a quarter: still right
      {0.2, 0.0, std::nullopt, true},          // under a quarter: let go
      {-0.3, -0.7, PadButton::kUp, true},      // up leans further than left
      {-0.8, -0.7, PadButton::kLeft, true},    // now left leans further
      {-0.55, 0.55, PadButton::kLeft, false},  // a tie goes to the sideways arrow
      {0.0, 0.9, PadButton::kDown, true},     {0.1, 0.1, std::nullopt, true},
  };
  PadStick stick;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    EXPECT_EQ(stick.Move(m.x, m.y), m.changed) << "move " << i;
    EXPECT_EQ(stick.held(), m.held) << "move " << i;
  }
}

TEST(PadButtons, EachTypesAKeyTheGameReads) {
  for (PadButton b : {PadButton::kA, PadButton::kB, PadButton::kX, PadButton::kY, PadButton::kBack,
                      PadButton::kStart, PadButton::kLeftShoulder, PadButton::kRightShoulder, PadButton::kUp,
                      PadButton::kDown, PadButton::kLeft, PadButton::kRight})
    EXPECT_FALSE(KeyOfPadButton(b).empty()) << static_cast<int>(b);
  EXPECT_EQ(KeyOfPadButton(PadButton::kB), "n");
  EXPECT_EQ(KeyOfPadButton(PadButton::kStart), "\r");
}

TEST(PadSource, TellsControllersButtonsAndTheStickApart) {
  EXPECT_NE(PadSource(0, PadButton::kUp), PadSource(1, PadButton::kUp));
  EXPECT_NE(PadSource(0, PadButton::kUp), PadSource(0, PadButton::kUp, true));
  // Every source of one controller is found from its "all" source.
  EXPECT_EQ(PadSource(3, PadButton::kA) >> 8, PadSourceOfAll(3) >> 8);
  EXPECT_EQ(PadSource(3, PadButton::kLeft, true) >> 8, PadSourceOfAll(3) >> 8);
  EXPECT_NE(PadSource(2, PadButton::kA) >> 8, PadSourceOfAll(3) >> 8);
}

}  // namespace
}  // namespace ostrel
