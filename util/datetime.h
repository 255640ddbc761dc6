// The current local date and time as the user's locale writes it.
#pragma once

#include <string>

namespace tamsel {

// LC_TIME's "%x %X" text of now, or of SOURCE_DATE_EPOCH when that is set.
std::string LocalDateTimeText();

}  // namespace tamsel
