#include "app/menu_pictures.h"

#include <span>

#include "app/menu_layout.h"
#include "ui/picture.h"
#include "store/record_file.h"
#include "ui/text.h"

namespace ostrel {
namespace {

using namespace menu_layout;

constexpr const char* kRocketMapFile = "razzo.mtx";
constexpr int kFirstCellByte = 3;  // bytes counted from 1 within a record
constexpr int kLastCellByte = 42;
// A map must reach the last cell of its last record.
constexpr std::size_t kRocketMapMinBytes =
    static_cast<std::size_t>(kRocketMapRecords - 1) * kRocketMapRecordBytes + kLastCellByte;

// The stars' half of the screen.
constexpr int kFirstMinY = 20;
constexpr int kFirstMaxY = 439;
// No star starts in the rocket's middle columns, nor comes back in its nose.
constexpr int kFirstFreeLeftX = 100;
constexpr int kFirstFreeRightX = 200;
constexpr int kRestartNoseLeftX = 150;
constexpr int kRestartNoseRightX = 183;
constexpr int kLastRowY = 433;  // below it a star starts again at the top
constexpr int kRestartRowY = 14;
// A screen with no black pixel left for a star would keep the placement
// looking for ever: after this many tries the star waits below the field and
// starts at the top on the first pass.
constexpr int kMaxPlacementTries = 2000;

constexpr int kStarColour = 15;
constexpr int kSkyColour = 11;
constexpr int kSkyDots = 77;

void SetPixel(Machine& m, int x, int y, int colour) {
  m.SetColor(colour);
  m.DrawLine(x, y, x, y);
}

void ReadPixel(Machine& m, int x, int y, std::span<std::int16_t> buffer) { m.GetImage(x, y, x, y, buffer); }

// The pixel's bits of planes 0 and 1 (blue, green), then of planes 2 and 3.
constexpr std::size_t kLowPlanesWord = 2;
constexpr std::size_t kHighPlanesWord = 3;

bool IsBlack(const std::array<std::int16_t, 4>& pixel) {
  return pixel[kLowPlanesWord] == 0 && pixel[kHighPlanesWord] == 0;
}
// What a star looks ahead at: a colour without blue or green bits counts as clear.
bool IsClearBelow(const std::array<std::int16_t, 4>& pixel) { return pixel[kLowPlanesWord] == 0; }

}  // namespace

int RocketCellColour(char cell, std::int16_t COLORE) {
  if (cell == '8') return COLORE;
  if (cell >= '0' && cell <= '9') return cell - '0';
  if (cell == 'f') return 15;
  if (cell == 'c') return 12;
  return 0;
}

void RocketMap(Machine& m, std::int16_t COLORE) {
  const RecordFile map(m, kRocketMapFile, kRocketMapRecordBytes);
  if (map.Size() < kRocketMapMinBytes) Machine::Fail(msg::kInputPastEnd);
  for (int r = 1; r <= kRocketMapRecords; ++r) {
    const std::string record = map.Read(r);
    for (int s = kFirstCellByte; s <= kLastCellByte; ++s) {
      PrintAt(m, r + 1, s - 1, RocketCellColour(record[static_cast<std::size_t>(s - 1)], COLORE), "█");
    }
  }
}

void MenuPictures(Machine& m, std::int16_t COLORE, StarField& stars) {
  RocketMap(m, COLORE);

  VISGRAF(m, kEmblemX, kEmblemY, kEmblemWords, PutAction::kCopy, "ostrel.grh");
  VISGRAF(m, kSecondEmblemX, kSecondEmblemY, kEmblemWords, PutAction::kCopy, "ostrel.grh");
  VISGRAF(m, kTitleX, kTitleY, kEmblemWords, PutAction::kCopy, "ostmenu.grh");
  VISGRAF(m, kLeftRocketX, kSmallRocketY, kSmallRocketWords, PutAction::kCopy, "razpi.grh");
  VISGRAF(m, kRightRocketX, kSmallRocketY, kSmallRocketWords, PutAction::kCopy, "razpi.grh");

  // The sky round the title: light cyan dots, wherever they fall.
  m.SetColor(kSkyColour);
  for (int i = 0; i < kSkyDots; ++i) {
    const int x = m.RandomWhole(kSkyMinX, kSkyMaxX);
    const int y = m.RandomWhole(kSkyMinY, kSkyMaxY);
    m.DrawLine(x, y, x, y);
  }

  // Every star starts on a black pixel beside the rocket's middle.
  m.SetColor(kStarColour);
  for (int i = 1; i <= StarField::kStars; ++i) {
    bool placed = false;
    for (int tries = 0; tries < kMaxPlacementTries && !placed; ++tries) {
      const int x = m.RandomWhole(kStarMinX, kStarMaxX);
      const int y = m.RandomWhole(kFirstMinY, kFirstMaxY);
      stars.RC[i] = static_cast<std::int16_t>(x);
      stars.RR[i] = static_cast<std::int16_t>(y);
      ReadPixel(m, x, y, stars.CONTR);
      placed = (x < kFirstFreeLeftX || x > kFirstFreeRightX) && IsBlack(stars.CONTR);
    }
    if (placed) {
      SetPixel(m, stars.RC[i], stars.RR[i], kStarColour);
    } else {
      stars.RR[i] = kLastRowY;
    }
    stars.CC[i] = 0;
  }
}

void StarFieldPass(Machine& m, StarField& stars) {
  for (int i = 1; i <= StarField::kStars; ++i) {
    auto& RC = stars.RC[i];
    auto& RR = stars.RR[i];
    auto& CC = stars.CC[i];
    ++RR;
    if (RR > kLastRowY) {  // out at the bottom: again from the top, away from the rocket's nose
      SetPixel(m, RC, RR - 1, 0);
      CC = 0;
      RR = kRestartRowY;
      do {
        RC = m.RandomWhole(kStarMinX, kStarMaxX);
      } while (RC >= kRestartNoseLeftX && RC <= kRestartNoseRightX);
      m.SetColor(kStarColour);
    }
    const int x = RC;
    const int y = RR;
    ReadPixel(m, x, y, stars.CONTR);
    ReadPixel(m, x, y + 1, stars.CONTR2);
    const bool clear_below = IsClearBelow(stars.CONTR2);
    if (clear_below && CC != 0) {  // out from under a picture
      CC = 0;
      SetPixel(m, x, y + 1, kStarColour);
    }
    if (IsBlack(stars.CONTR)) {  // the ordinary fall through black space
      CC = 0;
      SetPixel(m, x, y - 1, 0);
      SetPixel(m, x, y, kStarColour);
    }
    if (!clear_below) {  // about to meet a picture: vanish just above it
      if (++CC == 1) SetPixel(m, x, y, 0);
    }
  }
}

}  // namespace ostrel
