/*
 * Gives tests a fresh timetable database and plays the user's keystrokes into the timetable grid
 * and the route wizard. Rows and Tables read through the data module's own connection, so they see
 * what that module sees. The typing functions depend on keyboard focus: the grid takes it first,
 * and the cell's editor is then found as the application's focus widget.
 */
#include "RouteDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "planner/ui/TimetableGrid.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {

TRouteDatabase::TRouteDatabase() {
  if (!Folder.isValid()) QTest::qFail("no temporary folder", __FILE__, __LINE__);
  Module =
      std::make_unique<TRoutesDataModule>(Folder.filePath("Varnak.ini"), Questions, TSettingsWrite::Never);
  Module->SetDatabaseDir(Folder.path());
  Module->CreateDatabase();
}

QStringList TRouteDatabase::Rows(const QString& Statement) {
  QSqlQuery Query(Module->Database());
  // qFail records the failure but does not leave the function; the loop then finds no row and the
  // result is empty.
  if (!Query.exec(Statement)) QTest::qFail(qPrintable("cannot run: " + Statement), __FILE__, __LINE__);
  QStringList Result;
  while (Query.next()) {
    QStringList Columns;
    // A row holding N1, an empty text and NULL reads "N1||~".
    for (int Column = 0; Column < Query.record().count(); ++Column)
      Columns << (Query.isNull(Column) ? QStringLiteral("~") : Query.value(Column).toString());
    Result << Columns.join('|');
  }
  return Result;
}

QStringList TRouteDatabase::Tables() {
  return Rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
}

void TypeIntoCell(TTimetableGrid& Grid, int Row, int Column, const QString& Text) {
  Grid.setFocus();
  if (Row == Grid.model()->rowCount()) QTest::keyClick(&Grid, Qt::Key_Insert);
  // The index is made after Insert, since a row not yet there has no valid index.
  Grid.setCurrentIndex(Grid.model()->index(Row, Column));
  QTest::keyClick(&Grid, Qt::Key_F2);
  QWidget* Editor = QApplication::focusWidget();
  if (!Editor || Editor == &Grid) return QTest::qFail("the cell opened no editor", __FILE__, __LINE__);
  // Emptying the editor first lets an empty Text blank the cell.
  QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Editor, Qt::Key_Backspace);
  QTest::keyClicks(Editor, Text);
  QTest::keyClick(Editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

void EnterRoute(TNewRouteWizard& Wizard, const QStringList& Towns, const QString& Route,
                const QString& OtherWay) {
  for (const QString& Town : Towns) {
    QTest::keyClicks(Wizard.TownsEdit, Town);
    QTest::keyClick(Wizard.TownsEdit, Qt::Key_Return);
  }
  QTest::keyClicks(Wizard.RouteNameEdit, Route);
  QTest::keyClicks(Wizard.OtherWayEdit, OtherWay);
}

void LeaveRow(TTimetableGrid& Grid, Qt::Key Key) {
  Grid.setFocus();
  QTest::keyClick(&Grid, Key);
}

}  // namespace varnak
