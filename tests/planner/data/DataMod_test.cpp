/*
 * Tests the data module against real SQLite files in a temporary folder. A typical test makes the
 * database, adds routes through the module and then reads the file back with the fixture's plain
 * SQL, so that the module is judged by what the file holds. Answers to its questions are queued
 * before the call that asks them. The UnusableFile tests mostly build a filled database, point the
 * module elsewhere, damage, protect or lock the file, and then point the module back at it to see
 * which error comes and whether the bytes stayed the same.
 */
#include "planner/data/DataMod.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <chrono>
#include <thread>

#include "planner/data/DataErrors.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"
#include "tests/planner/data/DataModFixture.h"
#include "tests/planner/data/ReadOnlyPath.h"

namespace varnak::test {
namespace {

using DataModule = DataModFixture;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// as equal. Tests compare the bytes from before and after a call with it.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A name without a separator goes under the current folder; one that holds a slash or a backslash
// comes back unchanged, so "sub/data" stays relative. Both separators count on whatever platform
// the test runs on.
TEST(ResolveDatabaseDir, TakesBareNamesUnderTheCurrentFolder) {
  const struct {
    QString Dir, Resolved;
  } Cases[] = {
      {"data", QDir::currentPath() + "/data"},
      {"sub/data", "sub/data"},
      {"sub\\data", "sub\\data"},
      {"/srv/timetables", "/srv/timetables"},
      {"C:\\Timetables", "C:\\Timetables"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(TRoutesDataModule::ResolveDatabaseDir(Case.Dir), Case.Resolved);
}

// SQLite keeps the text of a CREATE TABLE statement in its schema, so the comparison covers the
// spaces and line breaks too: reformatting the statement in the module fails this test.
TEST_F(DataModule, CreateDatabaseMakesTheFileWithTheExactStatement) {
  EXPECT_FALSE(QFile::exists(DatabaseFile()));
  Module->CreateDatabase();
  EXPECT_TRUE(QFile::exists(DatabaseFile()));
  EXPECT_EQ(
      Rows("SELECT sql FROM sqlite_schema WHERE name = 'routestowns'"),
      QStringList{
          "CREATE TABLE routestowns \n( route    varchar(20),\n  town     varchar(20),\n  inorder  int)"});
  EXPECT_TRUE(Questions.Asked.isEmpty());
}

// The question names the folder it would empty; Yes leaves no route table
// behind, and tables of no route stay.
TEST_F(DataModule, CreateDatabaseAsksOnlyWhenItExists) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  Module->CreateTable("South", {"B", "A"});
  Exec("CREATE TABLE notes (text)");
  // The answer must be queued before the call, because an unscripted question fails the test. No
  // has to leave both routes as they were.
  Questions.Answers = {false};
  Module->CreateDatabase();
  // The count is of distinct routes, not rows: North and South have two rows each in routestowns,
  // four in all, and the text says 2. The table notes is not counted.
  EXPECT_EQ(Questions.Asked, QStringList{"Database Exists. Do you want to drop it?\n\nThe database in " +
                                         QDir::toNativeSeparators(Folder.path()) +
                                         " holds 2 routes; dropping it deletes every one."});
  EXPECT_EQ(RouteRows("North").size(), 2);
  // SQLite sorts text by byte value here, so capitals come before small letters and "South" stands
  // before "notes".
  EXPECT_EQ(Tables(), (QStringList{"North", "South", "notes", "routestowns"}));
  Questions.Answers = {true};
  Module->CreateDatabase();
  EXPECT_TRUE(RouteRows("North").isEmpty());
  EXPECT_EQ(Tables(), (QStringList{"notes", "routestowns"}));
}

// Pointing the module at a folder that does not exist is accepted; the error comes from
// CreateDatabase, which must not make the folder itself.
TEST_F(DataModule, CreateDatabaseNeedsTheFolder) {
  Module->SetDatabaseDir(Folder.filePath("missing"));
  EXPECT_THROW(Module->CreateDatabase(), EDatabaseError);
  EXPECT_FALSE(QFile::exists(Folder.filePath("missing")));
}

TEST_F(DataModule, OperationsWithoutADatabaseFileNameTheFolder) {
  try {
    Module->OpenRoutesQuery();
    FAIL() << "no error";
  } catch (const EDatabaseError& Error) {
    EXPECT_NE(std::string(Error.what()).find(DatabaseDir().toStdString()), std::string::npos) << Error.what();
  }
  // SQLite creates a missing file by default when it opens one, so a mere attempt to read could
  // leave an empty database behind. This checks that it does not.
  EXPECT_FALSE(QFile::exists(DatabaseFile()));
}

// A space in a town's name becomes an underscore, both in the column and in routestowns, so the
// two can be matched: "New Town" is New_Town in each. The town columns stand between VEHICLE and
// DAYS, and inorder counts from 0.
TEST_F(DataModule, CreateTableMakesColumnsAndRegistersTowns) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"New Town", "Old Bridge"});
  EXPECT_EQ(Rows("SELECT name, type FROM pragma_table_info('North') ORDER BY cid"),
            (QStringList{"VEHICLE|VARCHAR(20)", "New_Town|TIME", "Old_Bridge|TIME", "DAYS|VARCHAR(7)",
                         "NOTES|VARCHAR(50)"}));
  EXPECT_EQ(RouteRows("North"), (QStringList{"North|New_Town|0", "North|Old_Bridge|1"}));
  EXPECT_TRUE(Questions.Asked.isEmpty());
}

TEST_F(DataModule, CreateTableOnAnExistingTableAsks) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  Exec("INSERT INTO North (VEHICLE, A, B) VALUES ('bus 1', '08:00:00', '08:30:00')");
  // No keeps the table with its run but still registers the towns given, replacing the old rows;
  // Yes makes the table anew, so the run is gone and the third town gets inorder 2.
  Questions.Answers = {false};
  Module->CreateTable("North", {"A", "B"});
  EXPECT_EQ(Questions.Asked, QStringList{"Table Exists. Do you want to drop it?"});
  EXPECT_EQ(Rows("SELECT VEHICLE FROM North"), QStringList{"bus 1"});
  EXPECT_EQ(RouteRows("North"), (QStringList{"North|A|0", "North|B|1"}));  // one set of rows
  Questions.Answers = {true};
  Module->CreateTable("North", {"A", "B", "C"});
  EXPECT_TRUE(Rows("SELECT VEHICLE FROM North").isEmpty());
  EXPECT_EQ(RouteRows("North"), (QStringList{"North|A|0", "North|B|1", "North|C|2"}));
}

// Keeping a table whose columns are other towns would register towns that it
// has no column for, and every search would fail.
TEST_F(DataModule, KeepingATableKeepsItsTownsUnlessItHasTheirColumns) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B", "C"});
  Exec("INSERT INTO North (VEHICLE, A, B, C) VALUES ('bus 1', '08:00:00', '08:30:00', '09:00:00')");
  Questions.Answers = {false};
  try {
    // A is a column of North and D is not, so the call must fail as a whole: registering A before
    // noticing D would lose the rows for B and C.
    Module->CreateTable("North", {"A", "D"});
    ADD_FAILURE() << "other towns were taken";
  } catch (const EDatabaseError& Error) {
    EXPECT_NE(std::string(Error.what()).find("has no column for the town 'D'"), std::string::npos) << Error.what();
  }
  EXPECT_EQ(RouteRows("North"), (QStringList{"North|A|0", "North|B|1", "North|C|2"}));
  EXPECT_EQ(Rows("SELECT VEHICLE FROM North"), QStringList{"bus 1"});
  // The graph is loaded again from the file, so the search shows that the kept table and its towns
  // still fit together: the one run leaves A at 08:00 and reaches C at 09:00.
  Module->LoadGraph();
  EXPECT_EQ(Module->GetConnectionList("A", "C", "07.00", ' ').Count(), 1);
  // Towns that the table has columns for, in another order, are taken.
  Questions.Answers = {false};
  // The column is C, and "c" matches it because SQLite compares column names without case. The
  // town is registered as it was typed, and later searches use that spelling.
  Module->CreateTable("North", {"c", "A"});
  EXPECT_EQ(RouteRows("North"), (QStringList{"North|c|0", "North|A|1"}));
  Module->LoadGraph();
  // Still one connection, although the run's time at A, 08:00, is earlier than its time at c,
  // 09:00.
  EXPECT_EQ(Module->GetConnectionList("c", "A", "07.00", ' ').Count(), 1);
}

// The checks must come before any question and any write, so the schema is compared with a copy
// taken before the loop, and no answers are queued. Case matters here because SQLite treats North
// and north as one table, while the two names would be different values in the route column.
TEST_F(DataModule, CreateTableRefusesCollisionsBeforeAnythingChanges) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  const QStringList Before = Rows("SELECT name, sql FROM sqlite_schema ORDER BY name");
  const struct {
    QString Name;
    QStringList Towns;
  } Cases[] = {
      {"north", {"A", "B"}},     // the table North, without case
      {"RoutesTowns", {"A"}},    // the table of routes
      {"South", {"A", "a"}},     // two towns, one column
      {"South", {"X", "Days"}},  // a fixed column
      {"South", {"New Town", "New_Town"}},
      {"", {"A"}},
  };
  for (const auto& Case : Cases) {
    EXPECT_THROW(Module->CreateTable(Case.Name, Case.Towns), EDatabaseError) << Case.Name.toStdString();
    EXPECT_EQ(Rows("SELECT name, sql FROM sqlite_schema ORDER BY name"), Before);
    EXPECT_EQ(RouteRows("North").size(), 2);
    // The route column is compared by exact case, so asking for "north" does not find the rows of
    // North; a row found would have come from the refused call.
    EXPECT_TRUE(RouteRows(Case.Name).isEmpty() || Case.Name == "North");
  }
  EXPECT_TRUE(Questions.Asked.isEmpty());
}

// SQLite reserves table names that start with "sqlite_". Its own message must come through, and
// the failure must not be taken for an existing table, which would lead to the question about
// dropping it.
TEST_F(DataModule, EngineErrorsAreReportedAsThemselves) {
  Module->CreateDatabase();
  try {
    Module->CreateTable("sqlite_x", {"A"});
    FAIL() << "no error";
  } catch (const EDatabaseError& Error) {
    EXPECT_NE(std::string(Error.what()).find("reserved"), std::string::npos) << Error.what();
  }
  EXPECT_TRUE(Questions.Asked.isEmpty());
}

TEST_F(DataModule, FailedCreateTableLeavesNothing) {
  // Without routestowns the registration fails after the table was made.
  Module->CreateDatabase();
  Exec("DROP TABLE routestowns");
  // Making the table and registering its towns succeed or fail together: North was already created
  // when the insert into routestowns failed, and it must be rolled back.
  EXPECT_THROW(Module->CreateTable("North", {"A", "B"}), EDatabaseError);
  EXPECT_TRUE(Tables().isEmpty());
}

// The double quote in each name would end a quoted identifier unless it is doubled. Unescaped, the
// route's name would drop routestowns and the first town would add columns of its own; here they
// stay one table and two towns.
TEST_F(DataModule, NamesNeverChangeWhatAStatementDoes) {
  Module->CreateDatabase();
  const QString Name = "x\"; DROP TABLE routestowns; --";
  Module->CreateTable(Name, {"A\" TIME, evil TEXT, \"B", "C"});
  EXPECT_EQ(Tables(), (QStringList{"routestowns", Name}));
  EXPECT_EQ(RouteRows(Name).size(), 2);
  Module->DropTable(Name);
  EXPECT_EQ(Tables(), QStringList{"routestowns"});
}

// SQLite can read an unknown name in double quotes as a string, and the query would then succeed
// even on an empty table. With that turned off, a wrong column name is an error instead of a
// constant text.
TEST_F(DataModule, DoubleQuotedStringFallbackIsOff) {
  Module->CreateDatabase();
  QSqlQuery Query(Module->Database());
  EXPECT_FALSE(Query.exec("SELECT \"nosuchcolumn\" FROM routestowns"));
}

TEST_F(DataModule, DropTableRemovesTableAndEveryRow) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B", "C"});
  Module->CreateTable("South", {"C", "B", "A"});
  Module->DropTable("North");
  EXPECT_EQ(Tables(), (QStringList{"South", "routestowns"}));
  EXPECT_TRUE(RouteRows("North").isEmpty());
  EXPECT_EQ(RouteRows("South").size(), 3);
}

// The rows in routestowns outlive the table here, so DropTable must accept that the table is
// already gone; otherwise such a route could not be removed through the module.
TEST_F(DataModule, DropTableOfABrokenRouteStillRemovesItsRows) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  Exec("DROP TABLE North");
  Module->DropTable("North");
  EXPECT_TRUE(RouteRows("North").isEmpty());
}

TEST_F(DataModule, FailedDropTableLeavesTheTable) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  Exec("DROP TABLE routestowns");
  // The removal of the rows fails because routestowns is gone, so the table must survive as well:
  // a drop is done in full or not at all.
  EXPECT_THROW(Module->DropTable("North"), EDatabaseError);
  EXPECT_EQ(Tables(), QStringList{"North"});
  EXPECT_THROW(Module->DropTable("routestowns"), EDatabaseError);
}

// The two routes pass through the same five towns and make ten rows in routestowns, so the counts
// 2 and 5 hold only if repeated values are merged. Closing a query empties its model, but the
// model itself can still be used.
TEST_F(DataModule, QueriesListDistinctRoutesAndTowns) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B", "C", "D", "E"});
  Module->CreateTable("South", {"E", "D", "C", "B", "A"});
  Module->OpenRoutesQuery();
  EXPECT_EQ(Module->RoutesQuery()->rowCount(), 2);
  Module->OpenTownListQuery();
  EXPECT_EQ(Module->TownListQuery()->rowCount(), 5);
  Module->CloseRoutesQuery();
  EXPECT_EQ(Module->RoutesQuery()->rowCount(), 0);
}

TEST_F(DataModule, SwitchingFoldersPointsEveryModelAtTheNewFolder) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  Module->OpenRoutesQuery();
  Module->OpenTable(Module->RoutesTable(), "North");
  QTemporaryDir Other;
  Module->SetDatabaseDir(Other.path());
  // Results from the old folder must not linger, since a view would show routes that the new
  // folder does not have. The table model loses its columns and its route name too.
  EXPECT_EQ(Module->RoutesQuery()->rowCount(), 0);
  EXPECT_EQ(Module->RoutesTable()->columnCount(), 0);
  EXPECT_TRUE(TRoutesDataModule::TableRoute(Module->RoutesTable()).isEmpty());
  Module->CreateDatabase();
  Module->CreateTable("West", {"X", "Y"});
  Module->OpenRoutesQuery();
  ASSERT_EQ(Module->RoutesQuery()->rowCount(), 1);
  EXPECT_EQ(Module->RoutesQuery()->data(Module->RoutesQuery()->index(0, 0)).toString(), "West");
}

TEST_F(DataModule, OpenTableShowsARouteAndStoresEdits) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"New Town", "B"});
  Exec("INSERT INTO North (VEHICLE, New_Town, B, DAYS) VALUES ('bus 1', '08:00:00', '08:30:00', 'mtwhf')");
  QSqlTableModel* Table = Module->RoutesTable();
  Module->OpenTable(Table, "North");
  EXPECT_EQ(TRoutesDataModule::TableRoute(Table), "North");
  ASSERT_EQ(Table->rowCount(), 1);
  EXPECT_EQ(Table->record(0).value("New_Town").toString(), "08:00:00");
  // Column 0 is VEHICLE. The edit reaches the file with submitAll, which the plain query after it
  // confirms.
  ASSERT_TRUE(Table->setData(Table->index(0, 0), "bus 2"));
  ASSERT_TRUE(Table->submitAll());
  EXPECT_EQ(Rows("SELECT VEHICLE FROM North"), QStringList{"bus 2"});
  // A failed open leaves the model with no route rather than with North, so a caller cannot go on
  // editing the earlier table by mistake.
  EXPECT_THROW(Module->OpenTable(Table, "Nowhere"), EDatabaseError);
  EXPECT_TRUE(TRoutesDataModule::TableRoute(Table).isEmpty());
}

// Some of these names look as if they were quoted already, such as "q" in double quotes and [z] in
// brackets, which SQLite also takes as quoting. They must be used as they stand, with the quotes
// or brackets as part of the name.
TEST_F(DataModule, OpenTableWithUnusualNames) {
  Module->CreateDatabase();
  for (const QString Name : {"a b", "a'b", "a.b", "\"q\"", "x\"y", "[z]", "rowid"}) {
    Module->CreateTable(Name, {"A"});
    Exec("INSERT INTO " + QuoteIdentifier(Name) + " (VEHICLE) VALUES ('v')");
    Module->OpenTable(Module->RoutesTable(), Name);
    EXPECT_EQ(Module->RoutesTable()->rowCount(), 1) << Name.toStdString();
    // The four are VEHICLE, A, DAYS and NOTES; fewer would mean that the model did not find the
    // table's columns.
    EXPECT_EQ(Module->RoutesTable()->columnCount(), 4) << Name.toStdString();
  }
}

// The model is cleared as part of the drop, so the caller need not close it first and no grid is
// left on a table that is gone.
TEST_F(DataModule, DropTableClosesAGridShowingTheRoute) {
  Module->CreateDatabase();
  Module->CreateTable("North", {"A", "B"});
  Module->OpenTable(Module->RoutesTable(), "North");
  Module->DropTable("North");
  EXPECT_TRUE(TRoutesDataModule::TableRoute(Module->RoutesTable()).isEmpty());
  EXPECT_EQ(Tables(), QStringList{"routestowns"});
}

// Unusable database files are refused when the folder is opened, with the
// file and the problem named, and they are left exactly as they were.
class UnusableFile : public DataModFixture {
protected:
  // Opens the test's folder again and expects an error that holds both the file's path and
  // Problem. The bytes are read before and after, so a refusal that repaired, truncated or wrote
  // to the file fails too.
  void ExpectRefused(const std::string& Problem) {
    const QByteArray Before = ReadAll(DatabaseFile());
    try {
      Module->SetDatabaseDir(DatabaseDir());
      FAIL() << "no error for " << Problem;
    } catch (const EDatabaseError& Error) {
      const std::string Message = Error.what();
      EXPECT_NE(Message.find(DatabaseFile().toStdString()), std::string::npos) << Message;
      EXPECT_NE(Message.find(Problem), std::string::npos) << Message;
    }
    EXPECT_EQ(ReadAll(DatabaseFile()), Before);
  }
  // Fills North with 400 runs of at least 68 characters, over 27,000 bytes, so that the file
  // surely has more than the three pages of 4096 bytes that the damage tests need. One transaction
  // spares a commit for each insert.
  void MakeDatabase() {
    Module->CreateDatabase();
    Module->CreateTable("North", {"A", "B"});
    TTransaction Transaction(Module->Database(), "filling North");
    for (int Run = 0; Run < 400; ++Run)
      Exec(QString("INSERT INTO North VALUES ('bus %1', '08:00:00', '09:00:00', 'mtwhfsu', '%2')")
               .arg(Run)
               .arg(QString(40, 'n')));
    Transaction.Commit();
    // Leaves the file before a test changes it, so that the next SetDatabaseDir has to open and
    // check it afresh.
    Module->SetDatabaseDir(Folder.filePath("elsewhere"));
  }
};

TEST_F(UnusableFile, NotADatabase) {
  QFile File(DatabaseFile());
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  // The bytes lack the text that starts an SQLite file, so the file is rejected as a foreign one
  // rather than as a damaged database.
  File.write(QByteArray(4096, 'x'));
  File.close();
  ExpectRefused("is not a database");
}

// Damage that the header or the schema shows is refused when the folder is
// opened, without reading the rest of the file.
struct TDamage {
  // Also the ending of the test's name, for which googletest accepts letters, digits and
  // underscores.
  const char* Name;
  qint64 Offset;  // where 0xff bytes are written; -1 cuts the file to 2 pages
  int Bytes;
};

// Googletest finds this by the argument's type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const TDamage& Damage, std::ostream* Stream) { *Stream << Damage.Name; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test.
class DamagedFile : public UnusableFile, public testing::WithParamInterface<TDamage> {};

TEST_P(DamagedFile, IsRefusedWhenOpened) {
  MakeDatabase();
  QFile File(DatabaseFile());
  ASSERT_TRUE(File.open(QIODevice::ReadWrite));
  ASSERT_GT(File.size(), 3 * 4096);
  if (GetParam().Offset < 0) {
    // The header still records the former number of pages, so a file of two pages contradicts it.
    File.resize(2 * 4096);
  } else {
    // For SchemaPage this overwrites bytes 100 to 107. The file header fills bytes 0 to 99 and
    // stays whole, so the file is still recognised as a database and found damaged, not foreign.
    File.seek(GetParam().Offset);
    File.write(QByteArray(GetParam().Bytes, '\xff'));
  }
  File.close();
  ExpectRefused("is damaged");
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFile,
                         testing::Values(TDamage{"CutOff", -1, 0},
                                         // the page header of the schema's first page
                                         TDamage{"SchemaPage", 100, 8}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Damage in a route's pages is found when they are read: opening stays as
// cheap as for a sound file, the read fails, and nothing is written.
TEST_F(UnusableFile, DamagedRoutePagesFailTheirRead) {
  MakeDatabase();
  QFile File(DatabaseFile());
  ASSERT_TRUE(File.open(QIODevice::ReadWrite));
  ASSERT_GT(File.size(), 3 * 4096);
  // Page 3 starts at byte 8192, so the 512 bytes from 8200 on leave the header, the schema's first
  // page and page 2 as they were.
  File.seek(2 * 4096 + 8);
  File.write(QByteArray(512, '\xff'));
  File.close();
  const QByteArray Before = ReadAll(DatabaseFile());
  // Stands outside the try blocks on purpose: an error here, from the opening, would fail the
  // test.
  Module->SetDatabaseDir(DatabaseDir());
  try {
    Module->LoadGraph();
    FAIL() << "no error for a damaged route table";
  } catch (const EDatabaseError& Error) {
    // "malformed" is SQLite's own wording, so LoadGraph passes the engine's text on, while
    // BuildTimetableModel below reports the same damage as EDatabaseDamaged with the file's path.
    EXPECT_NE(std::string(Error.what()).find("malformed"), std::string::npos) << Error.what();
  }
  // The model is not built without the route, as for a route whose table
  // is missing: the file is reported.
  try {
    BuildTimetableModel(Module->Database());
    FAIL() << "no error for a damaged route table";
  } catch (const EDatabaseDamaged& Error) {
    EXPECT_NE(std::string(Error.what()).find("The database file " + DatabaseFile().toStdString() + " is damaged"),
              std::string::npos)
        << Error.what();
  }
  EXPECT_EQ(ReadAll(DatabaseFile()), Before);
}

TEST_F(UnusableFile, ReadOnly) {
  MakeDatabase();
  // The guard is a named local so that it lives until ExpectRefused is done; a temporary would be
  // gone before the check. Where the file cannot be made read-only, the test is skipped with the
  // reason.
  const TReadOnlyPath ReadOnly(DatabaseFile());
  if (!ReadOnly.Failure().empty()) GTEST_SKIP() << ReadOnly.Failure();
  ExpectRefused("is read-only");
}

TEST_F(UnusableFile, LockedByAnotherProgram) {
  MakeDatabase();
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without changing any data, so the comparison of bytes in
  // ExpectRefused still holds.
  ASSERT_EQ(sqlite3_exec(Other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ExpectRefused("is locked by another program");
  sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(Other);
  EXPECT_NO_THROW(Module->SetDatabaseDir(DatabaseDir()));
}

TEST_F(UnusableFile, ALockHeldForAMomentIsWaitedOut) {
  // As when two programs open the folder at once: each takes the write
  // lock for its checks.
  MakeDatabase();
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The lock goes after 20 ms, while the main thread is already opening the folder.
  // EXPECT_NO_THROW catches an error from that call, so the join is reached either way; it must
  // come before sqlite3_close, because the thread uses the same connection.
  std::thread Release([Other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  EXPECT_NO_THROW(Module->SetDatabaseDir(DatabaseDir()));
  Release.join();
  sqlite3_close(Other);
}

// The search window's loading only reads: another program's pending write
// does not stop it, while the writing operations still say that the file is
// locked, and write once it is free.
TEST_F(UnusableFile, TheSearchReadsWhileAnotherProgramWrites) {
  MakeDatabase();
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Other), SQLITE_OK);
  // A plain BEGIN takes no lock yet; the INSERT does. The row is not committed, so other
  // connections go on reading the earlier state.
  ASSERT_EQ(sqlite3_exec(Other, "BEGIN; INSERT INTO North VALUES ('late', '22:00', '23:00', '', '')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  ExpectRefused("is locked by another program");
  // Works although SetDatabaseDir has just thrown: the module stays on the folder when the file is
  // merely locked, and reading needs no write lock. The two nodes are A and B.
  EXPECT_NO_THROW(Module->LoadGraph());
  EXPECT_EQ(Module->GetGraph().Nodes->GetSize(), 2);
  Module->OpenTownListQuery();
  EXPECT_EQ(Module->TownListQuery()->rowCount(), 2);
  EXPECT_THROW(Module->CreateTable("South", {"B", "A"}), EDatabaseError);
  sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(Other);
  Module->CreateTable("South", {"B", "A"});
  Module->LoadGraph();
  // South has no runs yet and still counts: A to B from North and B to A from South make two
  // edges.
  EXPECT_EQ(Module->GetGraph().Edges->Count(), 2);
}

}  // namespace
}  // namespace varnak::test
