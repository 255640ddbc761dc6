// The fields of one record, split once, looked up by code: RecordField for several codes.
#pragma once

#include <string_view>
#include <vector>

namespace tamsel {

// Views into the line it was built from; the line must outlive it.
class FieldIndex {
 public:
  explicit FieldIndex(std::string_view line);

  // The value of the first field whose first two characters equal code without regard to
  // ASCII case; empty when there is none.
  std::string_view Get(std::string_view code) const;

 private:
  std::vector<std::string_view> fields_;
};

}  // namespace tamsel
