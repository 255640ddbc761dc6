// The safe forms of point names: one per name, kept, and never two names alike.
#include "engine/safe_names.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(SafeNames, EachRefusedCharacterBecomesAnUnderscore) {
  struct Case {
    std::string name, written;
  };
  const Case cases[] = {
      {"5100", "5100"},
      {"Vertice B", "Vertice_B"},
      {"", "_"},
      {"A-B", "A_B"},
      {"#1", "_1"},
      {"O'Brien", "O_Brien"},
      {std::string("C\0BASE", 6), "C_BASE"},
      {"tab\there", "tab_here"},
      {"del\x7F", "del_"},
      {"Ñandú", "Ñandú"},  // letters beyond ASCII are carried
  };
  for (const Case& c : cases) {
    SafeNames names;
    EXPECT_EQ(names.Written(c.name, 7), c.written) << c.name;
    EXPECT_EQ(NameCarried(c.name), c.name == c.written) << c.name;
    EXPECT_EQ(names.Renamed().size(), c.name == c.written ? 0u : 1u) << c.name;
  }
}

TEST(SafeNames, CollisionsAreNumberedAndEachNameKeepsItsForm) {
  SafeNames names;
  EXPECT_EQ(names.Written("A_B", 1), "A_B");  // a fine name first: the renamed one steps aside
  EXPECT_EQ(names.Written("A B", 2), "A_B_2");
  EXPECT_EQ(names.Written("A-B", 3), "A_B_3");
  EXPECT_EQ(names.Written("A_B_4", 4), "A_B_4");
  EXPECT_EQ(names.Written("A#B", 5), "A_B_5");
  // A fine name that a renamed one took first steps aside itself.
  EXPECT_EQ(names.Written("A_B_2", 6), "A_B_2_2");
  EXPECT_EQ(names.Written("A B", 9), "A_B_2");
  ASSERT_EQ(names.Renamed().size(), 4u);
  EXPECT_EQ(names.Renamed()[0].name, "A B");
  EXPECT_EQ(names.Renamed()[0].line, 2);
  EXPECT_EQ(names.Renamed()[3].name, "A_B_2");
  EXPECT_EQ(names.Renamed()[3].written, "A_B_2_2");
}

}  // namespace
}  // namespace tamsel
