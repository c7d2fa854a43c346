/*
 * Tests how route and town names become SQL names. ColumnName makes a column name of a town,
 * SqlNameKey gives the form in which names are compared, CheckRouteColumns refuses towns whose
 * columns would clash, and RouteTableStatement puts quoted names into the CREATE TABLE text.
 */
#include "planner/data/SqlName.h"

#include <gtest/gtest.h>

#include "planner/data/DataErrors.h"
#include "planner/data/Schema.h"

namespace varnak {
namespace {

TEST(QuoteIdentifier, WrapsAndDoublesEmbeddedQuotes) {
  // Inner quotes are doubled and one pair is put around the whole, so the quote after x cannot end
  // the name and the DROP TABLE text stays part of it.
  const struct {
    QString Name, Quoted;
  } Cases[] = {
      {"North", "\"North\""},
      {"a\"b", "\"a\"\"b\""},
      // An already quoted text is quoted again, so it stays a name.
      {"\"x\"", "\"\"\"x\"\"\""},
      {"x\"; DROP TABLE routestowns; --", "\"x\"\"; DROP TABLE routestowns; --\""},
      {"[y]", "\"[y]\""},
      {"a.b", "\"a.b\""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(QuoteIdentifier(Case.Name), Case.Quoted) << Case.Name.toStdString();
}

TEST(QuoteIdentifier, RefusesEmptyAndNulNames) {
  EXPECT_THROW(QuoteIdentifier(""), EDatabaseError);
  // The NUL is joined on as a QChar, since a literal would end at it.
  EXPECT_THROW(QuoteIdentifier(QString("ab") + QChar(0) + "c"), EDatabaseError);
}

TEST(SqlNameKey, FoldsAsciiLettersOnly) {
  EXPECT_EQ(SqlNameKey("RoutesTowns"), "routestowns");
  EXPECT_EQ(SqlNameKey("ÄBC"), "Äbc");
}

TEST(ColumnName, ReplacesEveryBlank) {
  EXPECT_EQ(ColumnName("New Town"), "New_Town");
  // Blanks are neither trimmed nor merged: two in a row give two underscores.
  EXPECT_EQ(ColumnName(" a  b "), "_a__b_");
  EXPECT_EQ(ColumnName("O'Brien-1"), "O'Brien-1");
}

TEST(CheckRouteColumns, RefusesCollidingColumns) {
  // Towns clash with each other after blanks and case are folded, as New Town and New_Town do, or
  // with the fixed columns VEHICLE, DAYS and NOTES.
  const struct {
    QStringList Towns;
    bool Accepted;
  } Cases[] = {
      {{"New Town", "Old Bridge"}, true},
      {{}, true},
      {{"A", "a"}, false},
      {{"New Town", "New_Town"}, false},
      {{"Days"}, false},
      {{"vehicle"}, false},
      {{"NOTES"}, false},
      {{"A", ""}, false},
      {{"Ä", "ä"}, true},  // SQLite folds ASCII letters only
  };
  for (const auto& Case : Cases) {
    if (Case.Accepted)
      EXPECT_NO_THROW(CheckRouteColumns(Case.Towns)) << Case.Towns.join(",").toStdString();
    else
      EXPECT_THROW(CheckRouteColumns(Case.Towns), EDatabaseError) << Case.Towns.join(",").toStdString();
  }
}

TEST(RouteTableStatement, QuotesEveryName) {
  // Only town names pass through ColumnName; the table name keeps its blank.
  EXPECT_EQ(RouteTableStatement("North \"1\"", {"New Town", "B"}),
            "CREATE TABLE \"North \"\"1\"\"\" (VEHICLE VARCHAR(20), \"New_Town\" TIME, \"B\" TIME, "
            "DAYS VARCHAR(7), NOTES VARCHAR(50))");
}

}  // namespace
}  // namespace varnak
