// Which connections may read one version of the timetables together: others
// of their own only where the calling connection's lock keeps every writer
// out until they are done.
#include "planner/data/RouteReaders.h"

#include "planner/data/DatabaseFile.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

struct TReadersCase {
  std::string Name;
  QString Prepare;  // run on the connection before its read transaction
  bool InOwnTransaction;
  unsigned Expected;
};

// Gives a failed assertion the case's name instead of a dump of the struct's bytes.
void PrintTo(const TReadersCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class SnapshotReaders : public DataModFixture, public testing::WithParamInterface<TReadersCase> {};

TEST_P(SnapshotReaders, OthersReadOnlyWhileTheCallersLockHoldsWritersOut) {
  Module->CreateDatabase();
  Route("R", {"A", "B"}, {"1||08:00|08:30"});
  // This has to come before BEGIN, since SQLite does not switch into write-ahead logging inside a
  // transaction.
  if (!GetParam().Prepare.isEmpty()) Exec(GetParam().Prepare);
  Exec("BEGIN");
  // A plain BEGIN takes no lock in SQLite; the first read does, so without this query the
  // connection would not hold its snapshot yet.
  Rows("SELECT count(*) FROM routestowns");
  EXPECT_EQ(varnak::SnapshotReaders(SqliteHandle(Module->Database()), GetParam().InOwnTransaction, 4),
            GetParam().Expected);
  Exec("COMMIT");
}

// With a rollback journal the shared lock of the open read keeps other connections from
// committing, so all 4 readers asked for are allowed. Write-ahead logging lets a writer commit
// beside a reader, and a temporary table exists for its own connection alone, where it hides the
// route table R; both leave 1.
INSTANTIATE_TEST_SUITE_P(Connections, SnapshotReaders,
                         testing::Values(TReadersCase{"RollbackJournal", "", true, 4},
                                         TReadersCase{"WriteAheadLog", "PRAGMA journal_mode = WAL", true, 1},
                                         TReadersCase{"TransactionOfTheCaller", "", false, 1},
                                         TReadersCase{"TemporaryTable",
                                                      "CREATE TEMP TABLE R (VEHICLE, A, B, DAYS, NOTES)",
                                                      true, 1}),
                         [](const testing::TestParamInfo<TReadersCase>& Info) { return Info.param.Name; });

TEST(SnapshotReadersInMemory, ReadsAlone) {
  sqlite3* Handle = nullptr;
  // Each connection to ":memory:" has a private database, so a second one could not see table T at
  // all.
  ASSERT_EQ(sqlite3_open(":memory:", &Handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Handle, "CREATE TABLE T (X); BEGIN; SELECT * FROM T;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(varnak::SnapshotReaders(Handle, true, 4), 1u);
  sqlite3_close(Handle);
}

}  // namespace
}  // namespace varnak::test
