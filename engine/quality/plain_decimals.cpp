// Numbers with an exponent rewritten in fixed point, strings left as they are.
#include "engine/quality/plain_decimals.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tamsel {
namespace {

bool NumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

}  // namespace

// Works in two passes: the first only looks for an exponent, the second copies and rewrites. Both
// follow strings, so a point named "1e5" keeps its name.
std::string PlainDecimals(std::string json) {
  // Most dumps hold no exponent at all: nothing to copy.
  bool any = false;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size() && !any; ++i) {
    const char c = json[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      // From here on an "e" is text until the closing quote.
      in_string = true;
    } else if ((c == 'e' || c == 'E') && i > 0 && json[i - 1] >= '0' && json[i - 1] <= '9') {
      any = true;
    }
  }
  if (!any) return json;
  std::string out;
  out.reserve(json.size() + 32);
  in_string = false;
  for (std::size_t i = 0; i < json.size();) {
    const char c = json[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < json.size())
        out += json[++i];
      else if (c == '"')
        in_string = false;
      ++i;
      continue;
    }
    if (c == '"') {
      in_string = true;
      out += c;
      ++i;
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '-') {
      std::size_t end = i;
      while (end < json.size() && NumberChar(json[end])) ++end;
      const std::string_view number(json.data() + i, end - i);
      // A number without an exponent is copied as text, so its digits cannot change.
      if (number.find_first_of("eE") == std::string_view::npos) {
        out += number;
      } else {
        double value = 0;
        std::from_chars(number.data(), number.data() + number.size(), value);
        // Room for the longest fixed form of a double, which for the tiniest values runs to over
        // 320 characters. 1.1e-05 becomes 0.000011.
        char buffer[400];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        out.append(buffer, written.ptr);
      }
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace tamsel
