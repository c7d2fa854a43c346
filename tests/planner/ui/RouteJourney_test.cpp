// The whole road of a user, through the program's own windows: create a
// database with the new-database dialog, enter a route and its opposite
// direction with the wizard, fill both timetables in its grids, and ask the
// search window for connections.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "RouteDatabase.h"
#include "UiTestSupport.h"
#include "planner/ui/DirectoryEdit.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/MainUnit.h"
#include "planner/ui/MaskEdit.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/Program.h"
#include "planner/ui/Search.h"
#include "planner/ui/TownComboBox.h"
#include "planner/ui/TimetableGrid.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {

// Qt Test runs the slots in the order they are declared, and the steps build on each other: the
// searches need the runs typed by the wizard step, which needs the database of the step before.
// The one Program is shared by them, so a step cannot be moved up or run by itself.
class RouteJourneyTest : public QObject {
  Q_OBJECT

  QTemporaryDir Folder;
  // Nothing here empties the list of messages, so a message in one step also fails the later
  // checks that expect none. Declared before Program, it is destroyed after it.
  TScriptedMessages Messages;
  std::unique_ptr<TProgram> Program;

  QString DatabaseDir() const { return Folder.filePath("timetables"); }

  // Fills the timetable shown by Grid, one run per row: vehicle, the times
  // at the towns in route order, the days.
  void FillTimetable(TTimetableGrid& Grid, const QList<QStringList>& Runs) {
    // Leaving a row stores it, so Down is pressed between two runs. After the last run the grid
    // stays on its row, and the wizard button pressed next by the caller has to take that run
    // along.
    for (int Row = 0; Row < Runs.size(); ++Row) {
      const QStringList& Run = Runs[Row];
      // The run "bus1", "8.00", "8.30", "9.10", "" fills columns 0 to 4; its last text is empty
      // and leaves the days blank.
      for (int Column = 0; Column < Run.size(); ++Column) TypeIntoCell(Grid, Row, Column, Run[Column]);
      if (Row + 1 < Runs.size()) LeaveRow(Grid, Qt::Key_Down);
    }
  }
  // The rows of the search window's result list, columns joined by " ".
  QStringList Legs() const {
    QStringList Rows;
    QTreeWidget& List = *Program->SearchForm->ListView;
    for (int Row = 0; Row < List.topLevelItemCount(); ++Row) {
      QStringList Columns;
      for (int Column = 0; Column < List.columnCount(); ++Column)
        Columns << List.topLevelItem(Row)->text(Column);
      Rows << Columns.join(' ');
    }
    return Rows;
  }
  void Search(const QString& From, const QString& To, const QString& Time) {
    TSearchForm& Form = *Program->SearchForm;
    // A town that is not listed gives index -1, which chooses nothing; the search then lacks a
    // town and the caller's check for no messages fails.
    Form.DepartureComboBox->setCurrentIndex(Form.DepartureComboBox->findText(From));
    Form.ArrivalComboBox->setCurrentIndex(Form.ArrivalComboBox->findText(To));
    Form.HourEdit->clear();
    Form.HourEdit->setFocus();
    // Typing starts at the cursor, so it must stand at the first place of the time field.
    Form.HourEdit->setCursorPosition(0);
    QTest::keyClicks(Form.HourEdit, Time);
    QTest::mouseClick(Form.SubmitButton, Qt::LeftButton);
  }

private slots:
  void initTestCase() {
    QVERIFY(QDir(Folder.path()).mkdir("timetables"));
    QFile Settings(Folder.filePath("Varnak.ini"));
    QVERIFY(Settings.open(QIODevice::WriteOnly));
    // The settings name a folder that exists but holds no database until CreateTheDatabase puts
    // one there.
    Settings.write(("[Main]\nDatabase=" + DatabaseDir() + "\n").toUtf8());
    Settings.close();
    Program = std::make_unique<TProgram>(Folder.filePath("Varnak.ini"));
    Program->MainForm->show();
  }
  // Ends the program while Messages and Folder, which it works with, still exist.
  void cleanupTestCase() { Program.reset(); }

  void CreateTheDatabase() {
    Program->MainForm->NewDatabaseMenuItem->trigger();
    TNewDatabaseDlg& Dialog = *Program->NewDatabaseDlg;
    QVERIFY(Dialog.isVisible());
    Dialog.OpenDataBaseEdit->SetText(DatabaseDir());
    QTest::mouseClick(Dialog.OKBtn, Qt::LeftButton);
    QVERIFY(!Dialog.isVisible());
    QVERIFY(QFile::exists(DatabaseDir() + "/timetable.sqlite"));
  }

  void EnterTheRouteAndItsTimetables() {
    Program->MainForm->NewRouteMenuItem->trigger();
    TNewRouteWizard& Wizard = *Program->NewRouteWizard;
    // The grids are typed into through the focus widget, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&Wizard));
    EnterRoute(Wizard, {"Velmont", "Old Bridge", "Harbour"}, "Coast", "Inland");
    QTest::mouseClick(Wizard.NextButton, Qt::LeftButton);
    // The days differ on purpose: blank for bus1, Monday to Friday for bus2, the weekend for bus3.
    // That lets a Sunday question pass over bus2.
    FillTimetable(*Wizard.RoutesDBGrid, {{"bus1", "8.00", "8.30", "9.10", ""},
                                         {"bus2", "10.00", "10.30", "11.10", "mtwhf"},
                                         {"bus3", "12.00", "12.45", "13.20", "su"}});
    QTest::mouseClick(Wizard.NextButton, Qt::LeftButton);
    // The opposite direction lists the towns backwards, so 14.00 is the time at Harbour and 15.05
    // the time at Velmont.
    FillTimetable(*Wizard.DBGrid, {{"back1", "14.00", "14.40", "15.05", ""}});
    QTest::mouseClick(Wizard.OKBtn, Qt::LeftButton);
    QVERIFY(!Wizard.isVisible());
    QCOMPARE(Messages.Texts(), QStringList());
  }

  void SearchTheConnections_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("Day");
    QTest::addColumn<QStringList>("Expected");
    // At 9.00 bus1 has gone at 8.00, so the 10.00 run is the next.
    QTest::newRow("next run of the day") << "Velmont"
                                         << "Harbour"
                                         << "9.00"
                                         << "" << QStringList({"bus2 Velmont 10.00 Harbour 11.10"});
    // A departure at the very minute asked for still counts. The hour typed with one digit is
    // listed with two, as 08.00.
    QTest::newRow("a run leaving at the time") << "Velmont"
                                               << "Old Bridge"
                                               << "8.00"
                                               << "" << QStringList({"bus1 Velmont 08.00 Old Bridge 08.30"});
    // After 9.00 on a Sunday bus2 at 10.00 does not run, which leaves bus3 at 12.00.
    QTest::newRow("weekday run skipped on Sunday")
        << "Velmont"
        << "Harbour"
        << "9.00"
        << "Sunday" << QStringList({"bus3 Velmont 12.00 Harbour 13.20"});
    QTest::newRow("the other way") << "Harbour"
                                   << "Velmont"
                                   << "7.00"
                                   << "" << QStringList({"back1 Harbour 14.00 Velmont 15.05"});
  }
  void SearchTheConnections() {
    QFETCH(QString, From);
    QFETCH(QString, To);
    QFETCH(QString, Time);
    QFETCH(QString, Day);
    Program->MainForm->FindRouteMenuItem->trigger();
    TSearchForm& Form = *Program->SearchForm;
    QVERIFY(Form.isVisible());
    // An empty Day finds the list's blank entry, which asks for no particular day.
    Form.Combobox->setCurrentIndex(Form.Combobox->findText(Day));
    Search(From, To, Time);
    QCOMPARE(Messages.Texts(), QStringList());
    QTEST(Legs(), "Expected");
    Form.close();
  }

  void TheEditorShowsBothRoutes() {
    Program->MainForm->EditRouteMenuItem->trigger();
    TPagesDlg& Editor = *Program->PagesDlg;
    QStringList Routes;
    for (int Index = 0; Index < Editor.ComboBox->count(); ++Index) Routes << Editor.ComboBox->itemText(Index);
    // Sorting makes the check independent of the order in which the editor lists the routes.
    Routes.sort();
    QCOMPARE(Routes, QStringList({"Coast", "Inland"}));
    Editor.close();
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::RouteJourneyTest)
#include "RouteJourney_test.moc"
