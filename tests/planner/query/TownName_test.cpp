/*
 * Checks the two conversions between a town's typed or shown form and its stored name. Reading
 * trims blanks and tabs at both ends and turns each one left inside into an underscore; showing
 * turns each underscore into a blank. The last test shows a name and reads it back, which restores
 * it as long as no underscore stands at either end.
 */
#include "planner/query/TownName.h"

#include <gtest/gtest.h>

namespace varnak {
namespace {

TEST(ReadTownName, OneRuleForEveryTypedTown) {
  // An underscore at the start is part of the name and stays.
  const struct {
    std::string Typed, Stored;
  } Cases[] = {
      {"Port_Ellin", "Port_Ellin"},      {"Port Ellin", "Port_Ellin"},   {" Port Ellin", "Port_Ellin"},
      {"Port Ellin  ", "Port_Ellin"},    {"\tPort Ellin\t", "Port_Ellin"}, {"Port\tEllin", "Port_Ellin"},
      {"Port  Ellin", "Port__Ellin"},    {"_Port_Ellin", "_Port_Ellin"}, {"Fennick", "Fennick"},
      {"", ""},                          {"   ", ""},                     {"A", "A"},
      {" A b_c ", "A_b_c"},              {"Zürich Hbf", "Zürich_Hbf"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ReadTownName(Case.Typed), Case.Stored) << '"' << Case.Typed << '"';
}

TEST(ShownTownName, UnderscoresAreBlanks) {
  const struct {
    std::string Stored, Shown;
  } Cases[] = {
      {"Port_Ellin", "Port Ellin"}, {"Fennick", "Fennick"}, {"", ""}, {"a__b_", "a  b "}, {"Zürich_Hbf", "Zürich Hbf"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ShownTownName(Case.Stored), Case.Shown) << Case.Stored;
}

TEST(TownName, ShownNamesAreReadBackAsStored) {
  for (const std::string Stored : {"Port_Ellin", "Fennick", "St_Ives_Bay"})
    EXPECT_EQ(ReadTownName(ShownTownName(Stored)), Stored);
}

}  // namespace
}  // namespace varnak
