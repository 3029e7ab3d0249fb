// The game's rules live partly in its pictures: the collision test reads
// pixels around the rocket, pictures wipe their own trails with their blank
// margins, and every picture must fit the screen wherever it is placed. These
// tests check the shipped pictures against those rules on a model screen that
// is drawn the way the round draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/grh_source.h"

namespace ostrel::grh {
namespace {

constexpr int kRocketX = 278;  // left edge of the rocket at J = 0
constexpr int kMinJ = -250, kMaxJ = 262;
constexpr int kObstacleEraserW = 45;  // SPAZ2 and SPAZ3
constexpr int kObstacleEraserH = 13;

const Picture& Load(const std::string& name) {
  static std::map<std::string, Picture> cache;
  auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  std::vector<std::uint8_t> bytes;
  const std::string path = std::string(OSTREL_DATA_DIR) + "/" + name;
  EXPECT_TRUE(ReadFile(path, bytes)) << path;
  FileInfo info = ReadGrh(bytes);
  EXPECT_TRUE(info.ok()) << name << ": " << info.error;
  return cache[name] = info.picture;
}

bool Felt(int colour) { return (colour & 2) != 0; }   // probe word negative
bool Drawn(int colour) { return (colour & 3) != 0; }  // probe word not zero

// A 16-colour screen with the drawing the round uses: pictures put with the
// copy or OR action, and blank erasers.
struct Screen {
  int width = 640;
  int height = 200;
  std::vector<std::uint8_t> p = std::vector<std::uint8_t>(640 * 200, 0);

  int At(int x, int y) const { return p[static_cast<std::size_t>(y) * width + x]; }
  void Put(const Picture& pic, int x0, int y0, bool or_action = false) {
    ASSERT_GE(x0, 0);
    ASSERT_GE(y0, 0);
    ASSERT_LE(x0 + pic.width, width);
    ASSERT_LE(y0 + pic.height, height);
    for (int y = 0; y < pic.height; ++y) {
      for (int x = 0; x < pic.width; ++x) {
        std::uint8_t& s = p[static_cast<std::size_t>(y0 + y) * width + x0 + x];
        s = or_action ? static_cast<std::uint8_t>(s | pic.At(x, y)) : pic.At(x, y);
      }
    }
  }
  void Wipe(int x0, int y0, int w, int h) { Put(Picture{w, h, std::vector<std::uint8_t>(w * h, 0)}, x0, y0); }
  bool operator==(const Screen&) const = default;
};

// Side probes, read before the rocket is drawn at offset j.
struct SideProbes {
  bool left = false, right = false;
};
SideProbes ReadSides(const Screen& s, int j) {
  return {Felt(s.At(j + 280, 108)) && Drawn(s.At(j + 278, 108)),
          Felt(s.At(j + 317, 108)) && Drawn(s.At(j + 315, 108))};
}
// Top probes, read after the rocket is drawn: the collision outcome.
bool TopHit(const Screen& s, int j) {
  const bool confirmed = Drawn(s.At(j + 300, 87));
  const bool nose = confirmed && (Felt(s.At(j + 300, 89)) || Felt(s.At(j + 305, 89)));
  const int tip = s.At(j + 300, 85);
  return nose || (Felt(tip) && !(tip & 1)) || Felt(s.At(j + 296, 85));
}
bool Touches(const Screen& s, int j) { return Felt(s.At(j + 300, 89)); }  // landing touch

struct Placement {
  int x_min, x_max, y_min, y_max;
};
struct Use {
  const char* file;
  int dimen;      // buffer in 16-bit words
  int mode_rows;  // 200 for the round, 480 for the menu
  std::vector<Placement> where;
};

const Placement kRocketColumn90{kRocketX + kMinJ, kRocketX + kMaxJ, 90, 90};
const Placement kObstacle{40, 539, 4, 150};
const std::vector<Use>& Uses() {
  static const std::vector<Use> uses = {
      {"razzo.grh", 600, 200, {kRocketColumn90}},
      {"razcap.grh", 600, 200, {{kRocketX + kMinJ, kRocketX + kMaxJ, 100, 100}}},
      {"fuoco.grh", 600, 200, {{kRocketX + kMinJ, kRocketX + kMaxJ, 116, 116}}},
      {"fuoco2.grh", 600, 200, {{kRocketX + kMinJ, kRocketX + kMaxJ, 116, 116}}},
      {"fuoc3.grh", 350, 200, {kRocketColumn90}},
      {"fuo11.grh", 350, 200, {kRocketColumn90}},
      {"coll1.grh", 600, 200, {kRocketColumn90}},
      {"coll2.grh", 600, 200, {kRocketColumn90}},
      {"coll3.grh", 600, 200, {kRocketColumn90}},
      {"coll4.grh", 600, 200, {kRocketColumn90}},
      {"teral.grh", 600, 200, {{0, 600, 116, 135}}},
      {"terfio.grh", 600, 200, {{0, 600, 116, 135}}},
      {"tercas.grh", 600, 200, {{0, 600, 116, 135}}},
      {"terfio2.grh", 600, 200, {{0, 600, 116, 135}}},
      {"tercas2.grh", 600, 200, {{0, 600, 116, 135}}},
      {"rampa.grh", 600, 200, {{280, 280, 116, 135}}},
      {"nuvo.grh", 400, 200, {{50, 539, 1, 90}, kObstacle}},
      {"meteo.grh", 400, 200, {kObstacle}},
      {"meteo2.grh", 400, 200, {kObstacle}},
      {"calam2.grh", 400, 200, {kObstacle}},
      {"meteo3.grh", 400, 200, {{32, 543, 4, 150}}},
      {"meteo4.grh", 400, 200, {{32, 543, 4, 150}}},
      {"meteo5.grh", 400, 200, {{43, 543, 4, 150}}},
      {"luna1.grh", 350, 200, {{27, 547, 1, 61}}},
      {"lunat.grh", 350, 200, {{27, 547, 21, 81}}},
      {"ostrel.grh", 5000, 480, {{14, 14, 10, 10}, {260, 260, 170, 170}}},
      {"ostmenu.grh", 5000, 480, {{408, 408, 15, 15}}},
      {"razpi.grh", 1000, 480, {{339, 339, 15, 15}, {595, 595, 15, 15}}},
  };
  return uses;
}

TEST(PictureRules, EveryPictureFitsItsBufferAndTheScreenWhereverItIsPlaced) {
  for (const Use& use : Uses()) {
    SCOPED_TRACE(use.file);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadFile(std::string(OSTREL_DATA_DIR) + "/" + use.file, bytes));
    FileInfo info = ReadGrh(bytes);
    ASSERT_TRUE(info.ok()) << info.error;
    EXPECT_LE(info.data_length, 2 * use.dimen);
    EXPECT_LE(info.image_bytes, 2 * use.dimen);
    EXPECT_EQ(info.data_length, info.image_bytes);
    for (const Placement& at : use.where) {
      EXPECT_GE(at.x_min, 0);
      EXPECT_GE(at.y_min, 0);
      EXPECT_LE(at.x_max + info.picture.width - 1, 639);
      EXPECT_LE(at.y_max + info.picture.height - 1, use.mode_rows - 1);
    }
  }
}

const char* const kObstacles[] = {"nuvo.grh",   "meteo.grh",  "meteo2.grh", "meteo3.grh",
                                  "meteo4.grh", "meteo5.grh", "calam2.grh"};

TEST(PictureRules, ObstaclesFitTheErasersAndFeelHardOnTheEdgesThatMeetTheRocket) {
  for (const char* name : kObstacles) {
    SCOPED_TRACE(name);
    const Picture& p = Load(name);
    EXPECT_LE(p.width, kObstacleEraserW);
    EXPECT_LE(p.height, kObstacleEraserH);
    // The lowest pixel of every column faces the nose; the outermost pixels of
    // every row face the rocket's sides.
    for (int x = 0; x < p.width; ++x) {
      for (int y = p.height - 1; y >= 0; --y) {
        if (p.At(x, y) == 0) continue;
        EXPECT_TRUE(Felt(p.At(x, y))) << "column " << x << " ends in colour " << int(p.At(x, y));
        break;
      }
    }
    for (int y = 0; y < p.height; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < p.width; ++x) {
        if (p.At(x, y) != 0) last = x, first = first < 0 ? x : first;
      }
      if (first < 0) continue;
      EXPECT_TRUE(Felt(p.At(first, y))) << "row " << y << " starts in colour " << int(p.At(first, y));
      EXPECT_TRUE(Felt(p.At(last, y))) << "row " << y << " ends in colour " << int(p.At(last, y));
    }
  }
}

TEST(PictureRules, CloudsAreFeltAllOverAndShowOnTheCyanAndBlueSkies) {
  const Picture& cloud = Load("nuvo.grh");
  for (std::uint8_t c : cloud.pixels) {
    if (c == 0) continue;
    EXPECT_TRUE(Felt(c)) << int(c);
    EXPECT_NE(c, 1);  // the sky after 1000 km
    EXPECT_NE(c, 3);  // the sky of the launch
  }
}

// Falls an obstacle the way the obstacle pass moves it (fall, trail strip at
// a fall of 3, sideways step, picture) and checks after every frame that the
// screen holds the picture and nothing else; then it leaves by the bottom or,
// drifting, by the side, and its eraser must leave the screen empty.
void CheckTrail(const Picture& pic, int fall, std::vector<int> steps, bool leaves_sideways) {
  Screen s;
  int x = 200, h = 5;
  Screen expected;
  for (int step : steps) {
    h += fall;
    if (fall == 3) s.Wipe(x, h - 4, kObstacleEraserW, 4);
    x += step;
    s.Put(pic, x, h - 1);
    expected = Screen();
    expected.Put(pic, x, h - 1);
    ASSERT_EQ(s, expected) << "trail left at fall " << fall << ", step " << step << ", height " << h;
  }
  if (leaves_sideways) {
    h += fall;
    s.Wipe(x, h - 4, kObstacleEraserW, kObstacleEraserH);
  } else {
    s.Wipe(x, h - 1, kObstacleEraserW, kObstacleEraserH);
  }
  EXPECT_EQ(s, Screen()) << "the eraser left part of the picture at fall " << fall;
}

TEST(PictureRules, ObstaclesWipeTheirOwnTrails) {
  const std::vector<int> still(12, 0), left(12, -3), right(12, 3);
  std::vector<int> swing;
  for (int i = 0; i < 24; ++i) swing.push_back(i % 12 < 6 ? 3 : -3);
  for (int fall : {0, 1, 3}) {
    for (const char* name : {"nuvo.grh", "meteo.grh", "meteo2.grh", "calam2.grh"}) {
      SCOPED_TRACE(name);
      CheckTrail(Load(name), fall, still, false);
    }
    for (int drift : {1, 2, 3}) {
      SCOPED_TRACE("drift " + std::to_string(drift));
      CheckTrail(Load("meteo3.grh"), fall, std::vector<int>(12, -drift), true);
      CheckTrail(Load("meteo4.grh"), fall, std::vector<int>(12, drift), true);
    }
    CheckTrail(Load("meteo3.grh"), fall, left, false);
    CheckTrail(Load("meteo4.grh"), fall, right, false);
    CheckTrail(Load("meteo5.grh"), fall, swing, false);
  }
}

// The launch: for frames 1 to 20 the tiles, the ramp over the tile at x 280
// and the clouds come down a pixel a frame, and from frame 2 on the flame is
// put under the rocket with the OR action, alternately fuoco and fuoco2; then
// the ground strip is wiped and the flight draws its first flame by copy.
// Everything wipes its own trail, except the ramp's pin under the nozzle: what
// it leaves must hide under the flame.
struct Launch {
  Picture ramp;
  Screen s;
  void Frame(int t) {
    const char* const tiles[] = {"teral.grh", "terfio.grh", "tercas.grh", "terfio2.grh", "tercas2.grh"};
    for (int i = 0; i < 16; ++i) {
      s.Put(Load(tiles[i % 5]), i * 40, t + 115);
      if (i * 40 == 280) s.Put(ramp, 280, t + 115);
    }
    s.Put(Load("nuvo.grh"), 100, 60 + t);
    if (t >= 2) s.Put(Load(t % 2 == 0 ? "fuoco.grh" : "fuoco2.grh"), kRocketX, 116, true);
  }
};

TEST(PictureRules, TheLaunchSlidesTheGroundAndCloudsWithoutTrails) {
  Launch with_pin{Load("rampa.grh"), Screen()}, without_pin{Load("rampa.grh"), Screen()};
  for (int x = 0; x < without_pin.ramp.width; ++x) without_pin.ramp.pixels[x] = 0;
  for (int t = 1; t <= 20; ++t) {
    with_pin.Frame(t);
    without_pin.Frame(t);
    Screen expected;  // this frame's pictures alone, the flame over what is there
    const char* const tiles[] = {"teral.grh", "terfio.grh", "tercas.grh", "terfio2.grh", "tercas2.grh"};
    for (int i = 0; i < 16; ++i) {
      expected.Put(Load(tiles[i % 5]), i * 40, t + 115);
      if (i * 40 == 280) expected.Put(without_pin.ramp, 280, t + 115);
    }
    expected.Put(Load("nuvo.grh"), 100, 60 + t);
    // Above the ramp's top the flames pile up (nothing wipes them there); this
    // frame's flame lies over everything.
    for (int y = 116; y < t + 116; ++y)
      for (int x = kRocketX; x < kRocketX + 40; ++x)
        expected.p[static_cast<std::size_t>(y) * 640 + x] = without_pin.s.At(x, y);
    if (t >= 2) expected.Put(Load(t % 2 == 0 ? "fuoco.grh" : "fuoco2.grh"), kRocketX, 116, true);
    ASSERT_EQ(without_pin.s, expected) << "trail left in launch frame " << t;
    // The pin's trail may redden the flame's red tips (the OR of dark grey and
    // red is light red) but never shows where the flame leaves sky.
    for (int y = 0; y < 200; ++y) {
      if (y == t + 115) continue;  // the pin itself, on the ramp's top row
      for (int x = 0; x < 640; ++x) {
        if (with_pin.s.At(x, y) == without_pin.s.At(x, y)) continue;
        ASSERT_NE(without_pin.s.At(x, y), 0)
            << "the ramp's pin shows at x " << x << " y " << y << " in launch frame " << t;
      }
    }
  }
  for (int x = 0; x <= 600; x += 40) with_pin.s.Wipe(x, 135, 40, 26);
  with_pin.s.Put(Load("fuoco.grh"), kRocketX, 116);
  Screen flight;
  flight.Put(Load("nuvo.grh"), 100, 80);
  flight.Put(Load("fuoco.grh"), kRocketX, 116);
  EXPECT_EQ(with_pin.s, flight) << "the ground strip wipe and the first flame left part of the launch";
}

// The rocket and its flames move sideways by the steering step (2 to 4) and a
// magnet's pull (2 each): their pictures must wipe where they were.
TEST(PictureRules, TheRocketLeavesNoTrailWhenItMoves) {
  const std::vector<std::vector<std::pair<const char*, int>>> looks = {
      {{"razzo.grh", 90}, {"fuoco.grh", 116}},
      {{"razzo.grh", 90}, {"fuoco2.grh", 116}},
      {{"razcap.grh", 100}, {"fuoc3.grh", 90}},
      {{"razcap.grh", 100}, {"fuo11.grh", 90}},
  };
  for (const auto& look : looks) {
    for (int step : {-4, -3, -2, 2, 3, 4}) {
      Screen s;
      int j = 0;
      for (int frame = 0; frame < 6; ++frame, j += step) {
        Screen expected;
        for (auto [name, y] : look) {
          s.Put(Load(name), kRocketX + j, y);
          expected.Put(Load(name), kRocketX + j, y);
        }
        ASSERT_EQ(s, expected) << look[0].first << " moving by " << step;
      }
    }
  }
}

// When the Moon comes into view the upright rocket and its flame turn into the
// turned rocket and the braking flame; nothing of the old pictures may stay.
TEST(PictureRules, TurningTheRocketOverWipesTheUprightRocketAndItsFlame) {
  for (const char* flame : {"fuoco.grh", "fuoco2.grh"}) {
    Screen s;
    s.Put(Load("razzo.grh"), kRocketX, 90);
    s.Put(Load(flame), kRocketX, 116);
    s.Wipe(kRocketX, 126, 40, 26);
    s.Put(Load("razcap.grh"), kRocketX, 100);
    s.Put(Load("fuoc3.grh"), kRocketX, 90);
    Screen expected;
    expected.Put(Load("razcap.grh"), kRocketX, 100);
    expected.Put(Load("fuoc3.grh"), kRocketX, 90);
    EXPECT_EQ(s, expected) << flame;
  }
}

// The rocket's own pictures never set off its probes: the side probes read the
// picture of the previous frame, which may stand up to 8 pixels away (steering
// plus magnets), and the top probes are read with the new picture drawn.
TEST(PictureRules, TheRocketNeverFeelsItsOwnPictures) {
  const std::vector<std::vector<std::pair<const char*, int>>> looks = {
      {{"razzo.grh", 90}, {"fuoco.grh", 116}},
      {{"razzo.grh", 90}, {"fuoco2.grh", 116}},
      {{"razcap.grh", 100}, {"fuoc3.grh", 90}},
      {{"razcap.grh", 100}, {"fuo11.grh", 90}},
  };
  for (const auto& look : looks) {
    for (int moved = -8; moved <= 8; ++moved) {
      Screen s;
      const int before = 0, now = moved;
      for (auto [name, y] : look) s.Put(Load(name), kRocketX + before, y);
      SideProbes sides = ReadSides(s, now);
      EXPECT_FALSE(sides.left || sides.right) << look[0].first << " moved by " << moved;
      for (auto [name, y] : look) s.Put(Load(name), kRocketX + now, y);
      EXPECT_FALSE(TopHit(s, now)) << look[0].first << " moved by " << moved;
    }
  }
}

// An obstacle falling onto the nose is felt wherever the column under the nose
// probe holds at least three pixels of it, at every fall and phase.
TEST(PictureRules, AnObstacleFallingOnTheNoseIsFelt) {
  constexpr int kNoseX = kRocketX + 22;
  for (const char* name : kObstacles) {
    const Picture& pic = Load(name);
    for (int col = 0; col < pic.width; ++col) {
      int solid = 0;
      for (int y = 0; y < pic.height; ++y) solid += pic.At(col, y) != 0;
      if (solid < 3) continue;
      for (int fall : {1, 3}) {
        for (int phase = 0; phase < fall; ++phase) {
          bool hit = false;
          for (int top = 60 - pic.height + phase; top <= 90 && !hit; top += fall) {
            Screen s;
            s.Put(pic, kNoseX - col, top);  // drawn in the previous frame
            s.Put(Load("razzo.grh"), kRocketX, 90);
            hit = TopHit(s, 0);
          }
          EXPECT_TRUE(hit) << name << " column " << col << " passes the nose at fall " << fall;
        }
      }
    }
  }
}

// Steering into an obstacle level with the side probes is felt wherever the
// obstacle's row at screen row 108 is six pixels wide or more (then a step of
// up to 4 cannot jump over the place where both probes of a side lie in it).
TEST(PictureRules, SteeringIntoAnObstacleIsFelt) {
  constexpr int kObstacleX = 300;
  for (const char* name : kObstacles) {
    const Picture& pic = Load(name);
    for (int row = 0; row < pic.height; ++row) {
      int first = -1, last = -1;
      for (int x = 0; x < pic.width; ++x) {
        if (pic.At(x, row) != 0) last = x, first = first < 0 ? x : first;
      }
      if (first < 0 || last - first < 5) continue;
      for (int step : {2, 3, 4}) {
        for (bool from_right : {false, true}) {
          // Start clear of the obstacle and steer through it.
          int j = from_right ? kObstacleX + last + 6 - kRocketX : kObstacleX + first - 6 - 39 - kRocketX;
          const int d = from_right ? -step : step;
          bool hit = false;
          Screen s;
          for (int frame = 0; frame < 40 && !hit; ++frame) {
            s.Put(Load("razzo.grh"), kRocketX + j, 90);
            s.Put(pic, kObstacleX, 108 - row);
            j += d;
            SideProbes sides = ReadSides(s, j);
            hit = sides.left || sides.right;
          }
          EXPECT_TRUE(hit) << name << " row " << row << " step " << step
                           << (from_right ? " from the right" : " from the left");
        }
      }
    }
  }
}

// The Moon comes down 20 rows every 8 frames; its lower tile must touch the
// nose probe wherever the rocket stands, for a landing and for a crash alike,
// and only once the surface is really on the rocket's flame.
TEST(PictureRules, TheDescendingMoonAlwaysTouchesTheNose) {
  const Picture& upper = Load("luna1.grh");
  const Picture& lower = Load("lunat.grh");
  for (std::uint8_t c : std::vector<std::uint8_t>(lower.pixels.begin() + 8 * lower.width,
                                                  lower.pixels.begin() + 9 * lower.width)) {
    EXPECT_TRUE(Felt(c)) << "the touching row of the lower tile has colour " << int(c);
  }
  for (int j = kMinJ; j <= kMaxJ; ++j) {
    Screen s;
    int touched_at = -1, crashed_at = -1;
    for (int ja = 1; ja <= 81 && touched_at < 0; ja += 20) {
      for (int x = 27; x <= 547; x += 40) {
        s.Put(upper, x, ja);
        s.Put(lower, x, ja + 20);
      }
      s.Put(Load("razcap.grh"), kRocketX + j, 100);
      s.Put(Load("fuoc3.grh"), kRocketX + j, 90);
      if (Touches(s, j)) touched_at = ja;
      if (TopHit(s, j) && crashed_at < 0) crashed_at = ja;
    }
    ASSERT_EQ(touched_at, 61) << "rocket at J = " << j;
    ASSERT_EQ(crashed_at, 61) << "rocket at J = " << j;
  }
}

// At the touch the surface's lower tile lies at rows 81 to 90 and the turned
// rocket and its braking flame are drawn over it from row 90: they must not cut
// a notch into the edge, wherever the rocket stands.
TEST(PictureRules, TheRocketTouchesTheMoonWithoutCuttingIntoIt) {
  Screen moon;
  for (int x = 27; x <= 547; x += 40) {
    moon.Put(Load("luna1.grh"), x, 61);
    moon.Put(Load("lunat.grh"), x, 81);
  }
  for (const char* flame : {"fuoc3.grh", "fuo11.grh"}) {
    for (int j = kMinJ; j <= kMaxJ; j += 7) {
      Screen s = moon;
      s.Put(Load("razcap.grh"), kRocketX + j, 100);
      s.Put(Load(flame), kRocketX + j, 90);
      for (int y = 61; y <= 90; ++y) {
        for (int x = 27; x < 587; ++x) {
          if (moon.At(x, y) == 0) continue;
          ASSERT_EQ(s.At(x, y), moon.At(x, y)) << flame << " at J = " << j << ", x " << x << " y " << y;
        }
      }
    }
  }
}

// The wreck is drawn over the rocket as it was when it hit: upright with its
// flame, or turned over for the landing with the braking flame. The first
// frame stays a while before anything is wiped, so it must hide all of it;
// each later frame covers the one before, so all four are the same size.
TEST(PictureRules, TheWreckHidesTheRocketItReplaces) {
  const Picture& first = Load("coll1.grh");
  for (const char* name : {"coll2.grh", "coll3.grh", "coll4.grh"}) {
    EXPECT_EQ(Load(name).width, first.width) << name;
    EXPECT_EQ(Load(name).height, first.height) << name;
  }
  const std::vector<std::vector<std::pair<const char*, int>>> looks = {
      {{"razzo.grh", 90}, {"fuoco.grh", 116}},
      {{"razzo.grh", 90}, {"fuoco2.grh", 116}},
      {{"razcap.grh", 100}, {"fuoc3.grh", 90}},
      {{"razcap.grh", 100}, {"fuo11.grh", 90}},
  };
  for (const auto& look : looks) {
    Screen s;
    for (auto [name, y] : look) s.Put(Load(name), kRocketX, y);
    s.Put(first, kRocketX, 90);
    Screen expected;
    expected.Put(first, kRocketX, 90);
    EXPECT_EQ(s, expected) << "part of " << look[0].first << " or " << look[1].first
                           << " shows beside the wreck";
  }
}

// While the game-over question waits the wreck flickers between its last two
// frames: at least half of what they show must change for the flicker to be
// seen.
TEST(PictureRules, TheGameOverFlickerFramesDifferPlainly) {
  const Picture& a = Load("coll3.grh");
  const Picture& b = Load("coll4.grh");
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  int drawn = 0, differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    drawn += a.pixels[i] != 0 || b.pixels[i] != 0;
    differing += a.pixels[i] != b.pixels[i];
  }
  EXPECT_GE(differing * 2, drawn) << differing << " of " << drawn << " pixels change";
}

TEST(PictureRules, MenuPicturesStayInsideTheirBoxes) {
  struct Box {
    const char* file;
    int x, y;                      // where the menu places it
    int left, top, right, bottom;  // the box it must stay in
  };
  const Box boxes[] = {
      {"ostrel.grh", 14, 10, 8, 0, 327, 479},  // the picture half
      {"ostrel.grh", 260, 170, 8, 0, 327, 479},
      {"ostmenu.grh", 408, 15, 382, 6, 586, 70},  // between the posts
      {"razpi.grh", 339, 15, 335, 6, 376, 70},    // left title box
      {"razpi.grh", 595, 15, 592, 6, 635, 70},    // right title box
  };
  for (const Box& b : boxes) {
    const Picture& p = Load(b.file);
    EXPECT_GE(b.x, b.left) << b.file;
    EXPECT_GE(b.y, b.top) << b.file;
    EXPECT_LE(b.x + p.width - 1, b.right) << b.file;
    EXPECT_LE(b.y + p.height - 1, b.bottom) << b.file;
  }
  EXPECT_LE(Load("razpi.grh").width, 38);
  EXPECT_LE(Load("razpi.grh").height, 56);
}

// The menu's stars take red, dark grey and light red for empty sky and leave
// white dots on them, so the pictures they fall over avoid those colours.
TEST(PictureRules, TheStarFieldsPicturesAvoidTheColoursStarsFallInto) {
  for (std::uint8_t c : Load("ostrel.grh").pixels) EXPECT_TRUE(c != 4 && c != 8 && c != 12) << int(c);
  std::vector<std::uint8_t> map;
  ASSERT_TRUE(ReadFile(std::string(OSTREL_DATA_DIR) + "/razzo.mtx", map));
  ASSERT_EQ(map.size(), static_cast<std::size_t>(kMapRecords * kMapRecordBytes));
  bool menu_colour = false;
  for (int r = 0; r < kMapRecords; ++r) {
    for (int s = 2; s < 42; ++s) {
      const char cell = static_cast<char>(map[static_cast<std::size_t>(r) * kMapRecordBytes + s]);
      const int colour = MapCellColour(cell, 9);
      EXPECT_TRUE(colour != 4 && colour != 8 && colour != 12) << "record " << r + 1 << " byte " << s + 1;
      menu_colour |= cell == '8';
    }
  }
  EXPECT_TRUE(menu_colour) << "the big rocket shows the menu colour";
}

// A star starting again at screen row 14 over two drawn rows blacks out its
// row-14 pixel: the top emblem (placed at y 10) keeps rows up to 14 as sky.
TEST(PictureRules, TheTopEmblemLeavesTheStarsRestartRowAsSky) {
  constexpr int kEmblemY = 10, kRestartRow = 14;
  const Picture& emblem = Load("ostrel.grh");
  for (int y = 0; y <= kRestartRow - kEmblemY; ++y)
    for (int x = 0; x < emblem.width; ++x) ASSERT_EQ(emblem.At(x, y), 0) << "x " << x << " row " << y;
}

}  // namespace
}  // namespace ostrel::grh
