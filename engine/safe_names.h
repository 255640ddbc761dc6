// Point names the adjustment program cannot carry (empty, or holding a blank, "-", "#", "'" or
// a control character), and their safe forms: "_" for each such character, made unique.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tamsel {

struct PassContext;

// Whether the name can stand as it is in a From-To of the adjustment program's input.
bool NameCarried(std::string_view name);

// Why the name cannot stand there, as the end of a sentence ("holds a blank"); empty when it can.
std::string_view NameRefusal(std::string_view name);

// A name written under another: as read, as written, and the line where it was first written.
struct RenamedPoint {
  std::string name;
  std::string written;
  std::int64_t line = 0;
};

// The names one output is written with. Each name is given its written form the first time it
// is written and keeps it: a name that cannot be carried gets "_" for each character that
// cannot, and a suffix "_2", "_3", ... when that form is some other name's already; a name
// that can be carried keeps itself unless a renamed one took it first, and then gets a suffix
// too. So no two names of the file are ever written alike.
class SafeNames {
 public:
  std::string_view Written(std::string_view name, std::int64_t line);
  // In the order the names were first written.
  const std::vector<RenamedPoint>& Renamed() const { return renamed_; }

 private:
  std::string Unique(std::string form) const;

  std::unordered_map<std::string, std::string> written_;
  std::unordered_set<std::string> taken_;
  std::vector<RenamedPoint> renamed_;
};

// The name as this pass writes it in a record: itself, or its safe form under --safe-names.
std::string_view WrittenName(PassContext& pass, std::string_view name);

}  // namespace tamsel
