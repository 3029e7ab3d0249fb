// The translations as the build compiles them in from po/*.po
// (tools/catalogue_tool.cpp writes their source): for each language after
// Italian, one text per row of the catalogue, in the catalogue's order.
#pragma once

#include <string_view>

namespace ostrel::lang::compiled {

extern const int kLanguageCount;                // Italian and the translations
extern const std::string_view kCodes[];         // "it", then po/LINGUAS's codes
extern const std::string_view* const kTexts[];  // kTexts[l][text] for l >= 1 (kTexts[0] is unused)

}  // namespace ostrel::lang::compiled
