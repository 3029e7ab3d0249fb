#include "ui/frames.h"

#include <array>

#include "store/data_file.h"
#include "store/number_text.h"

namespace ostrel {
namespace {

constexpr const char* kSchemeFile = "masche.tip";
constexpr std::int16_t kPanelBand = 3;  // band width of the cockpit frames, in pixels

// The cockpit colour schemes the player cycles through in flight.
struct Scheme {
  std::int16_t fill, light, dark;
};
constexpr std::array<Scheme, kSchemeCount> kSchemes = {{
    {7, 15, 8},  // 1 grey steel
    {9, 11, 1},  // 2 blue
    {6, 14, 4},  // 3 brass
    {4, 12, 8},  // 4 red
    {5, 13, 4},  // 5 magenta
}};

// Light above and to the left one pixel outside the outline, dark below and
// to the right: the shape stands out of the screen.
void RaisedEdge(Machine& m, int x1, int y1, int x2, int y2, int light, int dark) {
  m.DrawLine(x1, y1 - 1, x2, y1 - 1, light);
  m.DrawLine(x1 - 1, y1 - 1, x1 - 1, y2, light);
  m.DrawLine(x1 - 1, y2 + 1, x2, y2 + 1, dark);
  m.DrawLine(x2 + 1, y1 - 1, x2 + 1, y2 + 1, dark);
}

void Outline(Machine& m, int x1, int y1, int x2, int y2, int colour) {
  m.DrawLine(x1, y1, x2, y1, colour);
  m.DrawLine(x1, y1, x1, y2, colour);
  m.DrawLine(x1, y2, x2, y2, colour);
  m.DrawLine(x2, y1, x2, y2, colour);
}

}  // namespace

void CORNICE(Machine& m, std::int16_t J1, std::int16_t K1, std::int16_t J2, std::int16_t K2,
             std::int16_t ALARG, std::int16_t ACFON, std::int16_t ACBOR1, std::int16_t ACBOR2) {
  Outline(m, J1, K1, J2, K2, ACFON);
  RaisedEdge(m, J1, K1, J2, K2, ACBOR1, ACBOR2);

  // Round the opening the bevel is reversed: the band's inner rim falls away.
  const int left = J1 + ALARG, top = K1 + ALARG, right = J2 - ALARG, bottom = K2 - ALARG;
  m.DrawLine(left, top, right, top, ACFON);
  m.DrawLine(left, bottom, right, bottom, ACFON);
  m.DrawLine(left, top, left, bottom, ACFON);
  m.DrawLine(right, top, right, bottom, ACFON);
  m.DrawLine(left + 1, top + 1, right - 1, top + 1, ACBOR2);
  m.DrawLine(left + 1, top + 1, left + 1, bottom - 1, ACBOR2);
  m.DrawLine(right - 1, top + 1, right - 1, bottom - 1, ACBOR1);
  m.DrawLine(left + 1, bottom - 1, right - 1, bottom - 1, ACBOR1);

  // The band between the two outlines, which hold the fill in.
  m.FloodFill(J1 + 1, K1 + 1, ACFON, ACFON);
}

void RECTANGLE(Machine& m, std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
               std::int16_t CFON, std::int16_t CBOR1, std::int16_t CBOR2) {
  Outline(m, X1, Y1, X2, Y2, CFON);
  RaisedEdge(m, X1, Y1, X2, Y2, CBOR1, CBOR2);
  m.FloodFill(X1 + 1, Y1 + 1, CFON, CFON);
}

void MASCHERE(Machine& m, std::int16_t C1, std::int16_t C2, std::int16_t C3) {
  // Dividers between the fields of the bottom panel (text row 22).
  RECTANGLE(m, 178, 167, 180, 176, C1, C2, C3);
  RECTANGLE(m, 378, 167, 380, 176, C1, C2, C3);
  RECTANGLE(m, 571, 167, 573, 176, C1, C2, C3);
  RECTANGLE(m, 602, 167, 604, 176, C1, C2, C3);
  CORNICE(m, 6, 162, 637, 180, kPanelBand, C1, C2, C3);  // bottom panel: speed, distances, lives
  // Dividers of the left panel: under the engine lamp and above the fuel label.
  RECTANGLE(m, 7, 26, 17, 27, C1, C2, C3);
  RECTANGLE(m, 7, 90, 17, 91, C1, C2, C3);
  CORNICE(m, 2, 10, 21, 108, kPanelBand, C1, C2, C3);     // left panel: engine lamp and fuel gauge
  CORNICE(m, 593, 11, 638, 116, kPanelBand, C1, C2, C3);  // right panel: progress to the Moon
}

void TIPOMAS(Machine& m, std::int16_t TIMA) {
  // Colours of its own: the round keeps the colours it read at set-up.
  Scheme s{0, 0, 0};
  if (TIMA >= 1 && TIMA <= static_cast<int>(kSchemes.size()))
    s = kSchemes[static_cast<std::size_t>(TIMA - 1)];
  MASCHERE(m, s.fill, s.light, s.dark);
  FILEMASC(m, kSchemeWrite, TIMA, s.fill, s.light, s.dark);
}

void FILEMASC(Machine& m, std::int16_t TIPO, std::int16_t& TIMA, std::int16_t& C1, std::int16_t& C2,
              std::int16_t& C3) {
  if (TIPO == kSchemeRead) {
    DataFileReader r(m, kSchemeFile);
    const std::int16_t fill = r.ReadInt();
    const std::int16_t light = r.ReadInt();
    const std::int16_t dark = r.ReadInt();
    const std::int16_t scheme = r.ReadInt();
    C1 = fill;
    C2 = light;
    C3 = dark;
    TIMA = scheme;
  } else if (TIPO == kSchemeWrite) {
    DataFileWriter w(m, kSchemeFile);
    w.Line({IntText(C1), IntText(C2), IntText(C3), IntText(TIMA)});
    w.Commit();
  }
}

}  // namespace ostrel
