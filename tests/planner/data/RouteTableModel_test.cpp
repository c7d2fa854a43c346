// The grids' table model: rows addressed by their row id, names quoted.
#include "planner/data/RouteTableModel.h"

#include <QAbstractItemModelTester>
#include <QSqlIndex>

#include "planner/data/SqlName.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

// Opens a small route in the grid's model, edits it through the QSqlTableModel interface and
// compares what the table then holds.
class RouteTableModel : public DataModFixture {
protected:
  void SetUp() override {
    DataModFixture::SetUp();
    Module->CreateDatabase();
  }
  // Route North (towns A, B) with one run per vehicle text, in order.
  QSqlTableModel& North(const QStringList& Vehicles) {
    // The table has the columns VEHICLE, A, B, DAYS and NOTES, so the INSERT below gives five
    // values and the tests' column 1 is the time at A, column 2 the time at B.
    Module->CreateTable("North", {"A", "B"});
    for (const QString& Vehicle : Vehicles)
      Exec("INSERT INTO North VALUES ('" + Vehicle + "', '08:00:00', '08:30:00', '', '')");
    QSqlTableModel* Table = Module->RoutesTable();
    Module->OpenTable(Table, "North");
    return *Table;
  }
  // Sorted by rowid, the runs come in the order North inserted them, so entry N of the list is
  // grid row N as long as no row was deleted. A NULL reads as "~".
  QStringList Runs() { return Rows("SELECT VEHICLE, A, B FROM North ORDER BY rowid"); }
};

// The three runs are equal in every column, so an UPDATE that looked for the old values would
// change all of them; only the row id tells them apart.
TEST_F(RouteTableModel, AnEditChangesOnlyTheRowShown) {
  QSqlTableModel& Table = North({"bus", "bus", "bus"});
  // Watches the model's signals and indexes through the edits below and fails the test when they
  // contradict each other.
  QAbstractItemModelTester Tester(&Table);
  ASSERT_TRUE(Table.setData(Table.index(0, 1), "07:45:00"));
  ASSERT_TRUE(Table.submitAll()) << Table.lastError().text().toStdString();
  EXPECT_EQ(Runs(), QStringList({"bus|07:45:00|08:30:00", "bus|08:00:00|08:30:00", "bus|08:00:00|08:30:00"}));
  EXPECT_EQ(Table.data(Table.index(0, 1)).toString(), "07:45:00");
  // A second edit, to another row after the first submit, shows that the rows still match their
  // ids once the grid has been written.
  ASSERT_TRUE(Table.setData(Table.index(2, 2), "09:00:00"));
  ASSERT_TRUE(Table.submitAll());
  EXPECT_EQ(Runs(), QStringList({"bus|07:45:00|08:30:00", "bus|08:00:00|08:30:00", "bus|08:00:00|09:00:00"}));
}

// Row 2 is the second of two equal "bus 2" runs. Deleting by value would remove both and leave
// three rows; four must remain.
TEST_F(RouteTableModel, ADeleteRemovesOnlyTheRowShown) {
  QSqlTableModel& Table = North({"bus 1", "bus 2", "bus 2", "bus 3", "bus 3"});
  ASSERT_TRUE(Table.removeRow(2));
  ASSERT_TRUE(Table.submitAll()) << Table.lastError().text().toStdString();
  EXPECT_EQ(Rows("SELECT VEHICLE FROM North ORDER BY rowid"), QStringList({"bus 1", "bus 2", "bus 3", "bus 3"}));
}

// The new run gets no time at B, which is stored as NULL and listed as "~". Its row id is known
// only after the insert, yet the later edit needs it to reach this row.
TEST_F(RouteTableModel, ARowAddedIsStoredOnceAndThenEditedByItsRowId) {
  QSqlTableModel& Table = North({"bus"});
  ASSERT_TRUE(Table.insertRow(1));
  ASSERT_TRUE(Table.setData(Table.index(1, 0), "bus"));
  ASSERT_TRUE(Table.setData(Table.index(1, 1), "08:00:00"));
  ASSERT_TRUE(Table.submitAll()) << Table.lastError().text().toStdString();
  EXPECT_EQ(Runs(), QStringList({"bus|08:00:00|08:30:00", "bus|08:00:00|~"}));
  // Two rows, the old and the new: the submitted row must not show a second time beside the stored
  // one.
  ASSERT_EQ(Table.rowCount(), 2);
  ASSERT_TRUE(Table.setData(Table.index(1, 2), "08:40:00"));
  ASSERT_TRUE(Table.submitAll());
  EXPECT_EQ(Runs(), QStringList({"bus|08:00:00|08:30:00", "bus|08:00:00|08:40:00"}));
}

TEST_F(RouteTableModel, TheRowIdIsNoColumn) {
  QSqlTableModel& Table = North({"bus"});
  EXPECT_EQ(Table.columnCount(), 5);
  // The model names rowid as its key although the five visible columns do not include it, so edits
  // can use it without the grid showing it.
  EXPECT_EQ(Table.primaryKey().fieldName(0), "rowid");
}

// Town names that the schema takes, each of which broke Qt's own statements
// (names that look quoted pass through unquoted, a full stop splits a name)
// or could run as SQL.
const QString TownNames[] = {
    "O\"Hara",    "[x]", "\"q\"", "(SELECT\tgroup_concat(name,'+')\tFROM\tsqlite_schema)\tAS\t[x]",
    "O'Brien",    "100%", "semi;colon", "x.y", QString::fromUtf8("\xc3\xbc"), "a\tb", "`t`"};

class TownName : public RouteTableModel, public testing::WithParamInterface<QString> {};

// Takes one town name through every statement that must quote it: creating the table, listing the
// towns, insert, update, select, the graph's search and delete.
TEST_P(TownName, RoundTripsThroughTheGridAndTheSearch) {
  const QString Town = GetParam();
  Module->CreateTable("R", {Town, "Plain"});
  // The stored name must be the exact text, without added or lost quotes; the last field is the
  // town's position in the route, counted from 0.
  EXPECT_EQ(RouteRows("R"), QStringList({"R|" + Town + "|0", "R|Plain|1"}));
  QSqlTableModel* Table = Module->RoutesTable();
  Module->OpenTable(Table, "R");
  ASSERT_EQ(Table->columnCount(), 5);
  EXPECT_EQ(Table->headerData(1, Qt::Horizontal, Qt::EditRole).toString(), Town);
  ASSERT_TRUE(Table->insertRow(0));
  ASSERT_TRUE(Table->setData(Table->index(0, 0), "bus"));
  ASSERT_TRUE(Table->setData(Table->index(0, 1), "08:00:00"));
  ASSERT_TRUE(Table->setData(Table->index(0, 2), "08:30:00"));
  ASSERT_TRUE(Table->submitAll()) << Table->lastError().text().toStdString();
  // DAYS and NOTES were never set, so both are NULL. The times under the right columns show that
  // the quoted name was taken as a column and not as an expression.
  EXPECT_EQ(Rows("SELECT * FROM R"), QStringList({"bus|08:00:00|08:30:00|~|~"}));
  ASSERT_TRUE(Table->setData(Table->index(0, 1), "07:50:00"));
  ASSERT_TRUE(Table->submitAll()) << Table->lastError().text().toStdString();
  // Opened anew so that the checks below see what the table holds and not what the grid still
  // remembers of the edit.
  Module->OpenTable(Table, "R");
  ASSERT_EQ(Table->rowCount(), 1);
  EXPECT_EQ(Table->data(Table->index(0, 1)).toString(), "07:50:00");
  Module->CloseTable(Table);
  Module->LoadGraph();
  // Asked from 07.00 with a blank day, the search must find the single run at its edited time of
  // 07:50, which the leg writes as 07.50.
  TEdgeList& Legs = Module->GetConnectionList(Town, "Plain", "07.00", ' ');
  ASSERT_EQ(Legs.Count(), 1);
  const auto* Leg = static_cast<const TRouteEdge*>(Legs.GetEdge(0));
  EXPECT_EQ(QString::fromStdString(static_cast<const TTownNode*>(Leg->FromNode)->Name->Text), Town);
  EXPECT_EQ(Leg->Departure, "07.50");
  // The table was closed before the search, so the grid needs it again for the delete.
  Module->OpenTable(Table, "R");
  ASSERT_TRUE(Table->removeRow(0));
  ASSERT_TRUE(Table->submitAll()) << Table->lastError().text().toStdString();
  EXPECT_EQ(Rows("SELECT * FROM R"), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Unusual, TownName, testing::ValuesIn(TownNames),
                         [](const testing::TestParamInfo<QString>& Info) {
                           // Test names may hold only letters, digits and underscores, so a case
                           // is named by its index and not by the town.
                           return "Town" + std::to_string(Info.index);
                         });

}  // namespace
}  // namespace varnak::test
