/*
 * Runs whole imports from a zip archive, and from a folder holding a pipe, to check which
 * containers are accepted and how the others are refused. The accepted layouts must all give the
 * same database text as the plain feed, while a refusal is compared by its full message. Each test
 * has its own temporary folder, which holds both the feed and the database, so a database folder
 * that does not exist shows that the import stopped before creating one.
 */
#include "planner/gtfs/FeedArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/GtfsImport.h"
#include "tests/planner/gtfs/FeedTesting.h"

namespace varnak::test {
namespace {

const char* const BaseDump = "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n";

class FeedZip : public testing::Test {
protected:
  QString Zip() const { return Temporary.filePath("feed.zip"); }
  QString DatabaseDir() const { return Temporary.filePath("db"); }
  void Import(std::uint64_t Limit = DefaultEntryLimit) {
    TImportOptions Options;
    Options.WeekOf = QDate(2026, 1, 7);
    Options.EntryLimit = Limit;
    ImportFeed(Zip(), DatabaseDir(), Options, nullptr);
  }
  std::string Refusal(std::uint64_t Limit = DefaultEntryLimit) {
    // Only EFeedError is turned into text; another exception escapes and fails the test. An import
    // that succeeds gives "(imported)", so a missing refusal shows up as a plain mismatch.
    try {
      Import(Limit);
    } catch (const EFeedError& Error) {
      return Error.what();
    }
    return "(imported)";
  }
  QTemporaryDir Temporary;
};

TEST_F(FeedZip, FilesAtTheTop) {
  WriteFeedZip(Zip(), BaseFeed());
  Import();
  EXPECT_EQ(DumpDatabase(DatabaseDir()).toStdString(), BaseDump);
}

TEST_F(FeedZip, FilesInOneSubfolderBesideMacEntries) {
  // The extra entries lie in another folder or carry the "._" prefix, yet must neither count as a
  // second feed folder nor be read as feed files.
  WriteFeedZip(Zip(), BaseFeed(), "Feed 2026/",
               {{"__MACOSX/Feed 2026/._stops.txt", "\x00\x05\x16\x07"}, {"Feed 2026/._trips.txt", "junk"}});
  Import();
  EXPECT_EQ(DumpDatabase(DatabaseDir()).toStdString(), BaseDump);
}

TEST_F(FeedZip, EntryNamesNeverReachTheFileSystem) {
  WriteFeedZip(Zip(), BaseFeed(), "../../escaped/");
  Import();
  EXPECT_EQ(DumpDatabase(DatabaseDir()).toStdString(), BaseDump);
  // Seen from the db folder, "../../escaped" is the folder beside the temporary one; the next line
  // looks from the working directory.
  EXPECT_FALSE(QDir(Temporary.filePath("../escaped")).exists());
  EXPECT_FALSE(QDir(QDir::current().filePath("../../escaped")).exists());
}

TEST_F(FeedZip, FilesInTwoFoldersAreRefused) {
  TFeedFiles Second{{"stops.txt", BaseFeed()["stops.txt"]}};
  TFeedFiles Extra;
  for (const auto& [Name, Text] : Second) Extra["b/" + Name] = Text;
  WriteFeedZip(Zip(), BaseFeed(), "a/", Extra);
  EXPECT_EQ(Refusal(), Zip().toStdString() + ": the feed's files lie in more than one folder (a/, b/)");
}

TEST_F(FeedZip, NotAZipIsRefused) {
  // The folder writer serves here to put plain CSV text under the archive's name.
  WriteFeedFolder(Temporary.path(), {{"feed.zip", "stop_id,stop_name\n"}});
  EXPECT_EQ(Refusal(), Zip().toStdString() + ": not a zip archive");
  EXPECT_FALSE(QDir(DatabaseDir()).exists());
}

TEST_F(FeedZip, EntryBeyondTheLimitIsRefused) {
  // Blank lines compress to almost nothing and expand to 100 kB.
  TFeedFiles Files = BaseFeed();
  Files["stop_times.txt"] += QByteArray(100000, '\n');
  WriteFeedZip(Zip(), Files);
  const std::uint64_t Size = std::uint64_t(Files["stop_times.txt"].size());
  EXPECT_EQ(Refusal(4096),
            "stop_times.txt: expands to " + std::to_string(Size) + " bytes, more than the limit of 4096 bytes");
  EXPECT_FALSE(QDir(DatabaseDir()).exists());
  // The same archive passes under the default limit, so it was the size alone that was refused.
  EXPECT_EQ(Refusal(), "(imported)");
}

// A pipe (or a device) in a feed folder would block the import for as long
// as nothing writes to it: a file that is not a regular file is refused.
TEST_F(FeedZip, APipeInAFeedFolderIsRefusedWithoutWaiting) {
  const QString Folder = Temporary.filePath("feed");
  // An empty text removes stops.txt from the feed, which leaves its name free: mkfifo fails where
  // a file already exists.
  WriteFeedFolder(Folder, With(BaseFeed(), {{"stops.txt", ""}}));
  ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(Folder).filePath("stops.txt")).constData(), 0600), 0);
  TImportOptions Options;
  Options.WeekOf = QDate(2026, 1, 7);
  try {
    ImportFeed(Folder, DatabaseDir(), Options, nullptr);
    ADD_FAILURE() << "imported";
  } catch (const EFeedError& Error) {
    EXPECT_STREQ(Error.what(), "stops.txt: is not a regular file");
  }
  EXPECT_FALSE(QDir(DatabaseDir()).exists());
  // A pipe in place of the zip archive, likewise.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Zip()).constData(), 0600), 0);
  EXPECT_EQ(Refusal(), Zip().toStdString() + ": is neither a folder nor a regular file");
}

TEST_F(FeedZip, MissingFeedIsRefused) {
  EXPECT_EQ(Refusal(), Zip().toStdString() + ": no such file or folder");
}

}  // namespace
}  // namespace varnak::test
