// Date-and-time text: the user's LC_TIME, local time, and the reproducible SOURCE_DATE_EPOCH.
#include "util/datetime.h"

#include <locale.h>

#include <gtest/gtest.h>

#include "scoped_env.h"

namespace tamsel {
namespace {

// 2016-08-21 09:15:02 UTC.
constexpr const char* kMoment = "1471770902";

bool LocaleInstalled(const char* name) {
  const locale_t locale = ::newlocale(LC_TIME_MASK, name, locale_t{});
  if (locale == locale_t{}) return false;
  ::freelocale(locale);
  return true;
}

TEST(LocalDateTimeText, SourceDateEpochInLocalTimeAndUserLocale) {
  ScopedEnv epoch("SOURCE_DATE_EPOCH", kMoment);
  const struct {
    const char* locale;
    const char* tz;
    const char* text;
  } cases[] = {{"C", "UTC", "08/21/16 09:15:02"},
               {"C", "UTC-2", "08/21/16 11:15:02"},
               {"C", "UTC+10", "08/20/16 23:15:02"},
               {"de_DE.UTF-8", "UTC", "21.08.2016 09:15:02"}};
  for (const auto& c : cases) {
    if (!LocaleInstalled(c.locale)) {
      ADD_FAILURE() << c.locale << " is not installed";
      continue;
    }
    // LC_ALL is what the test runner sets, so it is the variable that must be followed.
    ScopedEnv all("LC_ALL", c.locale);
    ScopedEnv tz("TZ", c.tz);
    EXPECT_EQ(LocalDateTimeText(), c.text) << c.locale << " " << c.tz;
  }
}

TEST(LocalDateTimeText, UnreadableEpochMeansNow) {
  ScopedEnv all("LC_ALL", "C");
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", "1471770902x");
  const std::string text = LocalDateTimeText();
  EXPECT_EQ(text.size(), std::string("08/21/16 09:15:02").size());
  EXPECT_NE(text, "08/21/16 09:15:02");
}

}  // namespace
}  // namespace tamsel
