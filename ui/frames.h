// Bevelled frames and bars, and the cockpit panels of the game screen in the
// player's colour scheme.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace ostrel {

// A frame: outer corners (J1, K1)-(J2, K2), a band ALARG pixels wide, fill
// colour ACFON, light edge ACBOR1, dark edge ACBOR2.
void CORNICE(Machine& m, std::int16_t J1, std::int16_t K1, std::int16_t J2, std::int16_t K2,
             std::int16_t ALARG, std::int16_t ACFON, std::int16_t ACBOR1, std::int16_t ACBOR2);
// A solid bar (X1, Y1)-(X2, Y2): fill CFON, light edge CBOR1, dark edge CBOR2.
void RECTANGLE(Machine& m, std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
               std::int16_t CFON, std::int16_t CBOR1, std::int16_t CBOR2);
// The cockpit panels of the game screen in the colours C1 (fill), C2 (light), C3 (dark).
void MASCHERE(Machine& m, std::int16_t C1, std::int16_t C2, std::int16_t C3);
// The cockpit colour schemes the player cycles through, 1 to kSchemeCount.
inline constexpr std::int16_t kSchemeCount = 5;
// Applies colour scheme TIMA (1 to 5) to the cockpit and stores it in masche.tip.
void TIPOMAS(Machine& m, std::int16_t TIMA);
// TIPO kSchemeRead reads masche.tip into C1, C2, C3, TIMA; kSchemeWrite writes
// them; others do nothing.
inline constexpr std::int16_t kSchemeRead = 1;
inline constexpr std::int16_t kSchemeWrite = 2;
void FILEMASC(Machine& m, std::int16_t TIPO, std::int16_t& TIMA, std::int16_t& C1, std::int16_t& C2,
              std::int16_t& C3);

}  // namespace ostrel
