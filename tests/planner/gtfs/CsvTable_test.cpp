#include "planner/gtfs/CsvTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "planner/gtfs/FeedArchive.h"
#include "tests/planner/gtfs/FeedTesting.h"

namespace varnak::test {
namespace {

// The first header column named after a byte-order mark, which must not
// become part of its name: a required first column is found and read.
struct TMarkCase {
  const char* Name;
  const char* Text;
  const char* Rows;  // "stop_id|stop_name;" per row
};

void PrintTo(const TMarkCase& Case, std::ostream* Out) { *Out << Case.Name; }

class CsvHeaderMark : public testing::TestWithParam<TMarkCase> {};

TEST_P(CsvHeaderMark, NamesTheFirstColumn) {
  QTemporaryDir Temporary;
  ASSERT_TRUE(Temporary.isValid());
  WriteFeedFolder(Temporary.path(), {{"stops.txt", GetParam().Text}});
  const TFeedArchive Archive(Temporary.path());
  std::string Rows;
  TCsvTable::Read(
      Archive, "stops.txt", {{"stop_id", true}, {"stop_name", true}},
      [&](const TCsvRow& Row) { Rows += std::string(Row.Field(0)) + "|" + std::string(Row.Field(1)) + ";"; },
      nullptr);
  EXPECT_EQ(Rows, GetParam().Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, CsvHeaderMark,
    testing::Values(TMarkCase{"None", "stop_id,stop_name\na,Alder\n", "a|Alder;"},
                    TMarkCase{"BeforeTheFirstColumn", "\xEF\xBB\xBFstop_id,stop_name\na,Alder\n", "a|Alder;"},
                    TMarkCase{"BeforeAQuotedFirstColumn", "\xEF\xBB\xBF\"stop_id\",stop_name\r\na,Alder\r\n",
                              "a|Alder;"}),
    [](const testing::TestParamInfo<TMarkCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace varnak::test
