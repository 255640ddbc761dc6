// The user's regional separators, read from LC_NUMERIC without touching the process's locale.
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <optional>

#include "util/number_format.h"
#include "util/text.h"

namespace tamsel {
namespace {

// A pass on a worker thread reads the separators while the window may read them again
// after a change of locale.
std::mutex& Guard() {
  static std::mutex mutex;
  return mutex;
}

std::optional<NumberFormat>& TestOverride() {
  static std::optional<NumberFormat> format;
  return format;
}

// One character (one code point) of UTF-8, or the fallback.
std::string SingleCharOr(const char* text, const char* fallback) {
  if (text == nullptr) return fallback;
  const std::string_view view(text);
  return (!view.empty() && CharCount(view) == 1) ? std::string(view) : std::string(fallback);
}

NumberFormat ReadLocale() {
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return FileFormat();
  NumberFormat format{SingleCharOr(nl_langinfo_l(THOUSEP, locale), ","),
                      SingleCharOr(nl_langinfo_l(RADIXCHAR, locale), ".")};
  freelocale(locale);
  return format;
}

NumberFormat& Cached() {
  static NumberFormat format = ReadLocale();
  return format;
}

}  // namespace

NumberFormat RegionalFormat() {
  const std::lock_guard<std::mutex> lock(Guard());
  if (TestOverride()) return *TestOverride();
  return Cached();
}

void RefreshRegionalFormat() {
  NumberFormat format = ReadLocale();
  const std::lock_guard<std::mutex> lock(Guard());
  Cached() = std::move(format);
}

void SetRegionalFormatForTesting(const NumberFormat* format) {
  const std::lock_guard<std::mutex> lock(Guard());
  if (format != nullptr) {
    TestOverride() = *format;
  } else {
    TestOverride().reset();
  }
}

}  // namespace tamsel
