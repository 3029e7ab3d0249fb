// The text form of numbers in the game's data files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// A 16-bit integer: "-" and the digits, "0" for zero.
std::string IntText(std::int16_t v);
// A 32-bit float with 7 significant digits, half away from zero, trailing
// zeros dropped, no zero before the point: 340000, 1.9, .1, -.5,
// 1.234568E+07, 1.490116E-08.
std::string FloatText(float v);

// The value of a number's text as the files hold it (blanks around it
// ignored, an exponent with E or D accepted). A text that is no number reads
// as 0, as the old run-time did.
double NumberValue(std::string_view text);

}  // namespace ostrel
