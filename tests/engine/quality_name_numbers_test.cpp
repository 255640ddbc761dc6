// Point names numbered in the order they are first met: one number per name, whatever its length.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/quality/name_numbers.h"

namespace tamsel {
namespace {

// Names of every length up to twenty, each beside those alike in all but one byte (which a hash
// read a word at a time must still tell apart), and enough more for the table to grow several
// times; looked up again through copies held elsewhere.
TEST(NameNumbers, NumberEachNameOnceInTheOrderFirstMet) {
  std::vector<std::string> names;
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string name(length, 'A');
    names.push_back(name);
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = name;
      other[at] = 'B';
      names.push_back(other);
    }
  }
  for (int i = 0; i < 5000; ++i) {
    std::string name = "P";  // appended to: GCC 12 warns falsely about "P" + std::to_string(i)
    name += std::to_string(i);
    names.push_back(name);
  }

  NameNumbers numbers(4);
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(numbers.Number(names[i]), i) << names[i];
  ASSERT_EQ(numbers.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string copy = names[i];
    ASSERT_EQ(numbers.Number(copy), i) << copy;
    ASSERT_EQ(numbers.Name(i), names[i]);
  }
  EXPECT_EQ(numbers.size(), names.size());
}

}  // namespace
}  // namespace tamsel
