// The npm package sample-gtfs-feed, an imaginary network made for testing
// GTFS tools by others, installed by scripts/install-deps.sh.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "planner/cli/QueryCommand.h"
#include "planner/gtfs/GtfsImport.h"
#include "tests/planner/gtfs/FeedTesting.h"

namespace varnak::test {
namespace {

QString SampleFeed() { return QDir(VARNAK_NPM_DIR).filePath("node_modules/sample-gtfs-feed/gtfs.zip"); }

class SampleFeedImport : public testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine without the
    // package reports a skipped test instead of a failed import.
    if (!QFile::exists(SampleFeed()))
      GTEST_SKIP() << "The npm package sample-gtfs-feed is not installed (" << SampleFeed().toStdString()
                   << " is missing): bash scripts/install-deps.sh test installs it";
  }
  // GoogleTest builds a new fixture for each test, so each one starts with an empty directory,
  // which is removed with the fixture.
  QTemporaryDir Temporary;
};

TEST_F(SampleFeedImport, GivesItsNetwork) {
  TImportOptions Options;
  // A Wednesday: the week taken is the one around it, from Monday 6 to Sunday 12 May, as the
  // summary below shows.
  Options.WeekOf = QDate(2019, 5, 8);
  const TImportSummary Summary = ImportFeed(SampleFeed(), Temporary.path(), Options, nullptr);
  // The whole text is compared, so a change in wording or in a count fails here.
  EXPECT_EQ(Summary.Text().toStdString(),
            "Imported 4 towns, 8 routes, 26 runs and 76 stop times for the week of 2019-05-06 to 2019-05-12.\n"
            "Warnings (1):\n1 x trips skipped: their service runs on no day of the week\n"
            "    trips.txt:11: trip 'during-dst-1' has no day in the week\n");
  const QString Dump = DumpDatabase(Temporary.path());
  // Platforms 1 and 2 belong to the airport station, which names the town.
  EXPECT_TRUE(Dump.contains("Babbage 0 1: International_Airport_(ABC), Lake, City_Center\n")) << Dump.toStdString();
  EXPECT_FALSE(Dump.contains("Platform")) << Dump.toStdString();

  QString Out, Err;
  QTextStream OutStream(&Out), ErrStream(&Err);
  const QString Settings = Temporary.filePath("Varnak.ini");
  // The query reads the directory that the import has just filled, so the import must come first.
  // City Center is typed with a blank, while the dump holds City_Center.
  EXPECT_EQ(RunCommandLine({"varnak-cli", "query", "--database", Temporary.path(), "--from", "City Center", "--to",
                            "Lake", "--time", "07.00", "--day", "m"},
                           Settings, OutStream, ErrStream),
            ExitConnection)
      << Err.toStdString();
  EXPECT_TRUE(Out.startsWith("Babbage ")) << Out.toStdString();
}

}  // namespace
}  // namespace varnak::test
