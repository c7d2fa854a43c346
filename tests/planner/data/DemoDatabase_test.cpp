/*
 * Creates the demo database in a temporary folder and reads it back through the data module,
 * checking the number of towns and routes, the runs on weekdays and weekends, and that the towns
 * agree with the table columns. The refusal tests put a file in the way instead and check that the
 * error names it and that the folder holds nothing new afterwards.
 */
#include "planner/data/DemoDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

// Hidden entries are included, so a temporary file or folder left behind under a dotted name shows
// up as well.
QStringList Entries(const QString& Folder) {
  return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(DemoDatabase, CreatesTheNetwork) {
  QTemporaryDir Folder;
  TScriptedQuestions Questions;
  CreateDemoDatabase(Folder.filePath("velmont"));
  // Checked before the data module is made, so that whatever else stands beside the new folder can
  // have come only from CreateDemoDatabase.
  EXPECT_EQ(Entries(Folder.path()), QStringList({"velmont"}));
  TRoutesDataModule DataModule(Folder.filePath("Varnak.ini"), Questions, TSettingsWrite::Never);
  DataModule.SetDatabaseDir(Folder.filePath("velmont"));
  DataModule.OpenTownListQuery();
  EXPECT_EQ(DataModule.TownListQuery()->rowCount(), 12);
  DataModule.OpenRoutesQuery();
  ASSERT_EQ(DataModule.RoutesQuery()->rowCount(), 8);
  // Every route has weekday and weekend runs, and its towns are the columns
  // of its table in route order.
  for (int Row = 0; Row < 8; ++Row) {
    const QString Route = DataModule.RoutesQuery()->index(Row, 0).data().toString();
    QSqlQuery Query(DataModule.Database());
    for (const char* Days : {"mtwhf", "su"}) {
      ASSERT_TRUE(Query.exec(QString("select count(*) from \"%1\" where DAYS = '%2'").arg(Route, Days)) &&
                  Query.next());
      // A count yields one row even when nothing matches, so a route without such runs shows up
      // here as 0 and not as a failed query.
      EXPECT_GT(Query.value(0).toInt(), 0) << Route.toStdString() << " " << Days;
    }
    DataModule.OpenTable(DataModule.RoutesTable(), Route);
    QSqlQuery Towns(DataModule.Database());
    Towns.prepare("select town from routestowns where route = ? order by inorder");
    Towns.addBindValue(Route);
    ASSERT_TRUE(Towns.exec());
    // Column 0 is VEHICLE, so the first town is compared with column 1, and the column number
    // advances with the rows sorted by inorder.
    for (int Column = 1; Towns.next(); ++Column)
      EXPECT_EQ(DataModule.RoutesTable()->headerData(Column, Qt::Horizontal, Qt::EditRole).toString(),
                Towns.value(0).toString());
  }
}

// Something in the way: the database folder itself, or a file where a
// folder above it should be. The error names it and nothing is left behind.
struct TObstacle {
  // Existing is the file made beforehand and Target the database folder asked for, both relative
  // to the temporary folder.
  const char* Name;
  const char* Existing;
  const char* Target;
};
void PrintTo(const TObstacle& Obstacle, std::ostream* Out) { *Out << Obstacle.Name; }

class DemoDatabaseRefusal : public testing::TestWithParam<TObstacle> {};

TEST_P(DemoDatabaseRefusal, NamesTheObstacleAndLeavesNothingBehind) {
  QTemporaryDir Folder;
  const QString Existing = Folder.filePath(GetParam().Existing);
  QFile File(Existing);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.close();
  try {
    CreateDemoDatabase(Folder.filePath(GetParam().Target));
    FAIL() << "created";
  } catch (const EDatabaseError& Error) {
    // The path expected is that of the obstacle, not of the target: for "plain/velmont" the
    // message has to contain the path of plain, the file that blocks the way.
    EXPECT_TRUE(QString::fromUtf8(Error.what()).contains(Existing)) << Error.what();
  }
  // The obstacle is the sole entry left, so no half-made folder remains and the file was not
  // removed to make room.
  EXPECT_EQ(Entries(Folder.path()), QStringList({GetParam().Existing}));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, DemoDatabaseRefusal,
                         testing::Values(TObstacle{"TargetExists", "velmont", "velmont"},
                                         TObstacle{"ParentIsAFile", "plain", "plain/velmont"}),
                         [](const testing::TestParamInfo<TObstacle>& Info) {
                           // Turns the case's name into the end of the test's name, in place of a
                           // bare index.
                           return std::string(Info.param.Name);
                         });

}  // namespace
}  // namespace varnak::test
