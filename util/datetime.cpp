// The current local date and time as the user's locale writes it.
#include "datetime.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>

namespace tamsel {
namespace {

// SOURCE_DATE_EPOCH (whole seconds since 1970) when it is set and readable, else now.
std::time_t MomentToShow() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    long long seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    const auto [ptr, ec] = std::from_chars(epoch, end, seconds);
    if (ec == std::errc() && ptr == end) return static_cast<std::time_t>(seconds);
  }
  return std::time(nullptr);
}

}  // namespace

std::string LocalDateTimeText() {
  const std::time_t moment = MomentToShow();
  ::tzset();  // localtime_r need not look at TZ again by itself
  std::tm local{};
  if (!::localtime_r(&moment, &local)) return {};

  // The user's LC_TIME, read from the environment each time; the process's locale is
  // left alone.
  locale_t locale = ::newlocale(LC_TIME_MASK, "", locale_t{});
  if (locale == locale_t{}) locale = ::newlocale(LC_TIME_MASK, "C", locale_t{});
  if (locale == locale_t{}) return {};
  char buffer[256];
  const std::size_t length = ::strftime_l(buffer, sizeof buffer, "%x %X", &local, locale);
  ::freelocale(locale);
  return std::string(buffer, length);
}

}  // namespace tamsel
