#include "store/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ostrel {

std::string IntText(std::int16_t v) { return std::to_string(v); }

std::string FloatText(float v) {
  if (v == 0.0f) return "0";
  // A whole number of up to seven digits is just its digits (the panel's
  // distances and speeds, every frame).
  if (std::fabs(v) < 1e7f && v == std::trunc(v)) return std::to_string(static_cast<std::int32_t>(v));
  // The exact decimal expansion of the float, enough digits to see a tie.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(static_cast<double>(v)));
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') all += *p;
  int exponent = std::atoi(p + 1);  // |v| = d.ddd... x 10^exponent
  std::string digits = all.substr(0, 7);
  if (all[7] >= '5') {  // half away from zero
    int i = 6;
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
      digits[static_cast<std::size_t>(i)] = '0';
    if (i < 0) {
      digits = "1000000";
      ++exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int e = exponent - (n - 1);  // |v| = digits x 10^e
  std::string out = v < 0 ? "-" : "";
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (e >= 0) {
      out += digits + std::string(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      out += digits.substr(0, static_cast<std::size_t>(n + e)) + "." +
             digits.substr(static_cast<std::size_t>(n + e));
    } else {
      out += "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + digits;
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (n > 1) out += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

double NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Take the longest prefix that reads as a number: sign, digits, point, exponent.
  std::string num;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) num += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    num += text[i++], digits = true;
  if (i < text.size() && text[i] == '.') {
    num += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      num += text[i++], digits = true;
  }
  if (!digits) return 0.0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exp = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exp += text[j++];
    bool exp_digits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
      exp += text[j++], exp_digits = true;
    if (exp_digits) num += exp;
  }
  return std::strtod(num.c_str(), nullptr);
}

}  // namespace ostrel
