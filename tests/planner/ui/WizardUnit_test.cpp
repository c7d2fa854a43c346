/*
 * Drives the new-route wizard with simulated clicks and keys and checks both its widgets and what
 * it leaves in the database. Before each test, init builds the scripted messages, a database and a
 * wizard working on that database's Module; cleanup takes them down in reverse. A typical test
 * fills the first page, goes on with Next to the grid of the route and then to that of the other
 * way, and reads the tables back with SQL. Questions the wizard asks must be answered in advance,
 * since an unanswered one fails the test.
 */
#include "planner/ui/WizardUnit.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTest>

#include "RouteDatabase.h"
#include "UiTestSupport.h"
#include "planner/ui/KeyFilter.h"
#include "planner/ui/TimetableGrid.h"

namespace varnak {

namespace {
// Kept outside the class because CountBeep is a plain function without an object; init sets it
// back to 0 for each test.
int Beeps = 0;
void CountBeep() { ++Beeps; }

// Reads the field names from the table's record and not from its headers, because the headers show
// towns as they were typed.
QStringList Columns(const QSqlTableModel& Table) {
  QStringList Names;
  for (int Column = 0; Column < Table.columnCount(); ++Column) Names << Table.record().fieldName(Column);
  return Names;
}
}  // namespace

// The wizard on a fresh database, shown; messages are answered by script.
class WizardUnitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TRouteDatabase> Database;
  std::unique_ptr<TScriptedMessages> Messages;
  std::unique_ptr<TNewRouteWizard> Wizard;
  TBeep PreviousBeep = nullptr;

  // Waits for the window to be active, since tests that send keys to QApplication::focusWidget()
  // need one. A failed wait records the failure and returns from this helper only, not from its
  // caller.
  void Show() {
    ShowModeless(Wizard.get());
    QVERIFY(QTest::qWaitForWindowActive(Wizard.get()));
  }
  // Types a town into the town field and presses Enter.
  void EnterTown(const QString& Town) {
    // Keys add to what the field already holds. Calls in a row don't run together because Enter
    // empties the field after adding the town.
    QTest::keyClicks(Wizard->TownsEdit, Town);
    QTest::keyClick(Wizard->TownsEdit, Qt::Key_Return);
  }
  // Types after any text already there, so a test that changes a name must clear the field first.
  void TypeNames(const QString& Route, const QString& OtherWay) {
    QTest::keyClicks(Wizard->RouteNameEdit, Route);
    QTest::keyClicks(Wizard->OtherWayEdit, OtherWay);
  }
  // Towns A, B, C and the names North and South, ready for Next.
  void FillNorthSouth() { EnterRoute(*Wizard, {"A", "B", "C"}, "North", "South"); }
  QString Page() const { return Wizard->Notebook->currentWidget()->objectName(); }
  // Back, Next and Finish as "+" (enabled) or "-".
  QString Buttons() const {
    // For example, "-+-" means that only Next can be pressed.
    QString State;
    for (QPushButton* Button : {Wizard->BackButton, Wizard->NextButton, Wizard->OKBtn})
      State += Button->isEnabled() ? '+' : '-';
    return State;
  }
  void Click(QPushButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }

private slots:
  // The beep hook is replaced once for the whole suite, and the former one is put back at the end.
  void initTestCase() { PreviousBeep = SetBeep(CountBeep); }
  void cleanupTestCase() { SetBeep(PreviousBeep); }
  void init() {
    // Comes first so that the scripted service is already installed while the database and the
    // wizard are built.
    Messages = std::make_unique<TScriptedMessages>();
    Database = std::make_unique<TRouteDatabase>();
    Wizard = std::make_unique<TNewRouteWizard>(*Database->Module);
    Beeps = 0;
    Show();
  }
  void cleanup() {
    // The wizard was built on the database's Module, so it has to go before the database.
    Wizard.reset();
    Database.reset();
    // Must be emptied here and not just overwritten by the next init. There the new object would
    // be built first, and the old one's destructor would then put back the earlier service,
    // leaving the new one uninstalled.
    Messages.reset();
  }

  void CaptionsAndPages() {
    QCOMPARE(Wizard->windowTitle(), QString("Insert New Route"));
    QCOMPARE(Wizard->BackButton->text(), QString("<< Back"));
    QCOMPARE(Wizard->NextButton->text(), QString("Next  >>"));
    QCOMPARE(Wizard->OKBtn->text(), QString("Finish"));
    QCOMPARE(Wizard->CancelBtn->text(), QString("Cancel"));
    QCOMPARE(Wizard->AddTownSpeedButton->text(), QString("+"));
    QCOMPARE(Wizard->RemoveTownSpeedButton->text(), QString("-"));
    QCOMPARE(Wizard->ChangeTownSpeedButton->text(), QString("C"));
    QCOMPARE(Wizard->TownNameLabel->text(), QString("Node Name"));
    QCOMPARE(Wizard->RouteNameLabel->text(), QString("Route Name"));
    QCOMPARE(Wizard->OtherWayLabel->text(), QString("Other way"));
    QStringList Pages;
    for (int Page = 0; Page < Wizard->Notebook->count(); ++Page)
      Pages << Wizard->Notebook->widget(Page)->objectName();
    // The order counts as well: it is the order in which Next walks through the pages.
    QCOMPARE(Pages, QStringList({"Routes", "Nodes", "OtherWay"}));
    QCOMPARE(Page(), QString("Routes"));
    QCOMPARE(Buttons(), QString("---"));
  }

  // Each name field says below it what it takes.
  void NameFieldsSayWhatTheyTake_data() {
    QTest::addColumn<int>("Field");
    QTest::newRow("route name") << 0;
    QTest::newRow("other way") << 1;
  }
  void NameFieldsSayWhatTheyTake() {
    QFETCH(int, Field);
    QLineEdit* Edit = Field == 0 ? Wizard->RouteNameEdit : Wizard->OtherWayEdit;
    QLabel* Hint = Field == 0 ? Wizard->RouteNameHintLabel : Wizard->OtherWayHintLabel;
    QCOMPARE(Hint->text(), QString("Letters A to Z only: no blanks, digits or other signs"));
    QVERIFY(Hint->isVisible());
    // The hint must start at or below the field's lower edge and less than three field heights
    // below its top. With a field at y 40 that is 20 high, y may be 60 to 99.
    QVERIFY(Hint->y() >= Edit->y() + Edit->height());
    QVERIFY(Hint->y() < Edit->y() + 3 * Edit->height());
    QCOMPARE(Hint->x(), Edit->x());
  }

  // Both grid pages carry "Add Run" and "Delete Run", which work on their
  // own grid.
  void RunButtonsOnBothGridPages() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    QCOMPARE(Page(), QString("Nodes"));
    QVERIFY(Wizard->RoutesRunButtons->isVisible());
    QTest::mouseClick(Wizard->RoutesRunButtons->AddRunButton, Qt::LeftButton);
    QCOMPARE(Database->Module->RoutesTable()->rowCount(), 1);
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 0, "n1");
    Click(Wizard->NextButton);
    QCOMPARE(Page(), QString("OtherWay"));
    QVERIFY(Wizard->OtherWayRunButtons->isVisible());
    QTest::mouseClick(Wizard->OtherWayRunButtons->AddRunButton, Qt::LeftButton);
    QCOMPARE(Database->Module->OtherWayTable()->rowCount(), 1);
    TypeIntoCell(*Wizard->DBGrid, 0, 0, "s1");
    Click(Wizard->OKBtn);
    QCOMPARE(Messages->Texts(), QStringList());
    // Only "n1" may be here: "s1" was typed into the other grid and must not end up in this table.
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North"), QStringList({"n1"}));
  }

  void RouteNamesTakeLettersOnly() {
    QTest::keyClicks(Wizard->RouteNameEdit, "bus 7");
    QCOMPARE(Wizard->RouteNameEdit->text(), QString("bus"));
    // The blank and the 7 are refused one by one, each with its own beep. The "-" and "7" below
    // bring the count to 4, and the town field, which takes both blanks and digits, leaves it
    // there.
    QCOMPARE(Beeps, 2);
    QTest::keyClicks(Wizard->OtherWayEdit, "sub-7");
    QCOMPARE(Wizard->OtherWayEdit->text(), QString("sub"));
    QCOMPARE(Beeps, 4);
    QTest::keyClicks(Wizard->TownsEdit, "New Town 7");
    QCOMPARE(Wizard->TownsEdit->text(), QString("New Town 7"));
    QCOMPARE(Beeps, 4);
  }

  // The name fields take the usual editing keys; a paste of anything but
  // letters is refused with a beep.
  void NameFieldsTakeTheEditingKeys() {
    QTest::keyClicks(Wizard->RouteNameEdit, "Nort");
    QTest::keyClick(Wizard->RouteNameEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Wizard->RouteNameEdit, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+A is still in effect, so Delete removes the whole text while the clipboard keeps
    // "Nort". The paste and the "h" below then make "North".
    QTest::keyClick(Wizard->RouteNameEdit, Qt::Key_Delete);
    QCOMPARE(Wizard->RouteNameEdit->text(), QString());
    QTest::keyClick(Wizard->RouteNameEdit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Wizard->RouteNameEdit, 'h');
    QCOMPARE(Wizard->RouteNameEdit->text(), QString("North"));
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Wizard->OtherWayEdit->text(), QString("Nort"));
    // Selecting, copying, deleting and pasting letters must not be taken for refused keys.
    QCOMPARE(Beeps, 0);
    QApplication::clipboard()->setText("South 2");
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_V, Qt::ControlModifier);
    // The paste is refused as a whole: "South" is not picked out of "South 2", and the selected
    // text is not lost. It costs one beep, not one for each wrong character.
    QCOMPARE(Wizard->OtherWayEdit->text(), QString("Nort"));
    QCOMPARE(Beeps, 1);
  }

  void TownListButtons_data() {
    QTest::addColumn<int>("Selected");  // -1: none
    QTest::addColumn<QString>("Button");
    QTest::addColumn<QStringList>("Towns");
    // The new town goes in right behind the selected one: with B at index 1 selected, X lands at
    // index 2.
    QTest::newRow("+ after the selected") << 1 << "+" << QStringList({"A", "B", "X", "C"});
    QTest::newRow("+ after the last") << 2 << "+" << QStringList({"A", "B", "C", "X"});
    QTest::newRow("+ without selection appends") << -1 << "+" << QStringList({"A", "B", "C", "X"});
    QTest::newRow("- the selected") << 1 << "-" << QStringList({"A", "C"});
    QTest::newRow("- without selection") << -1 << "-" << QStringList({"A", "B", "C"});
    QTest::newRow("C the selected") << 0 << "C" << QStringList({"X", "B", "C"});
    QTest::newRow("C without selection") << -1 << "C" << QStringList({"A", "B", "C"});
  }
  void TownListButtons() {
    QFETCH(int, Selected);
    QFETCH(QString, Button);
    for (const char* Town : {"A", "B", "C"}) EnterTown(Town);
    // With -1 nothing is selected here, so those rows depend on EnterTown leaving no town
    // selected.
    if (Selected >= 0) Wizard->TownsListBox->item(Selected)->setSelected(true);
    QTest::keyClicks(Wizard->TownsEdit, "X");
    Click(Button == "+"   ? Wizard->AddTownSpeedButton
          : Button == "-" ? Wizard->RemoveTownSpeedButton
                          : Wizard->ChangeTownSpeedButton);
    QTEST(Wizard->Towns(), "Towns");
    // The buttons leave the text in the field, unlike Enter, which empties it.
    QCOMPARE(Wizard->TownsEdit->text(), QString("X"));
  }

  // An empty field adds an empty town and a second click adds the same town again. The list itself
  // checks nothing; a repeated town shows up as an error only when Next creates the route.
  void PlusTakesTheTextUnchanged() {
    Click(Wizard->AddTownSpeedButton);
    QTest::keyClicks(Wizard->TownsEdit, "A");
    Click(Wizard->AddTownSpeedButton);
    Click(Wizard->AddTownSpeedButton);
    QCOMPARE(Wizard->Towns(), QStringList({"", "A", "A"}));
  }

  void EnterAddsTheTownAndEmptiesTheField() {
    EnterTown("New Town");
    QCOMPARE(Wizard->Towns(), QStringList({"New Town"}));
    QCOMPARE(Wizard->TownsEdit->text(), QString());
  }

  // Next is worked out anew when a key is released, not when the list changes. Adding a town with
  // the mouse therefore leaves it disabled until some key, here End, is pressed and released in a
  // field.
  void NextFollowsKeyReleases() {
    TypeNames("North", "South");
    QVERIFY(!Wizard->NextButton->isEnabled());
    QTest::keyClicks(Wizard->TownsEdit, "A");
    Click(Wizard->AddTownSpeedButton);
    QVERIFY(!Wizard->NextButton->isEnabled());
    QTest::keyClick(Wizard->RouteNameEdit, Qt::Key_End);
    QVERIFY(Wizard->NextButton->isEnabled());
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_Backspace);
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_Backspace);
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_Backspace);
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_Backspace);
    // "South" has five letters: four Backspaces leave "S", which is still a name, and the fifth
    // empties the field and disables Next.
    QVERIFY(Wizard->NextButton->isEnabled());
    QTest::keyClick(Wizard->OtherWayEdit, Qt::Key_Backspace);
    QVERIFY(!Wizard->NextButton->isEnabled());
  }

  void EnterInTheTownFieldEnablesNext() {
    TypeNames("North", "South");
    // Here the release of Enter itself brings Next up to date, after the town was added.
    EnterTown("A");
    QVERIFY(Wizard->NextButton->isEnabled());
  }

  void NorthAndSouthAreCreatedWithReversedTowns() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    QCOMPARE(Page(), QString("Nodes"));
    // Reads the whole table without naming a route, so it also shows that the first Next stores
    // nothing for South yet. The order numbers start at 0.
    QCOMPARE(Database->Rows("SELECT route, town, inorder FROM routestowns ORDER BY route, inorder"),
             QStringList({"North|A|0", "North|B|1", "North|C|2"}));
    QCOMPARE(TRoutesDataModule::TableRoute(Database->Module->RoutesTable()), QString("North"));
    // VEHICLE comes first, so the town at position n of the route, counted from 0, is grid column
    // n + 1. The cell numbers used in the other tests rest on this.
    QCOMPARE(Columns(*Database->Module->RoutesTable()),
             QStringList({"VEHICLE", "A", "B", "C", "DAYS", "NOTES"}));
    QCOMPARE(Wizard->RoutesDBGrid->model(), Database->Module->RoutesTable());
    Click(Wizard->NextButton);
    QCOMPARE(Page(), QString("OtherWay"));
    // The other way runs through the same towns backwards, so C gets number 0 and A number 2.
    QCOMPARE(Database->Rows("SELECT town, inorder FROM routestowns WHERE route = 'South' ORDER BY inorder"),
             QStringList({"C|0", "B|1", "A|2"}));
    QCOMPARE(TRoutesDataModule::TableRoute(Database->Module->OtherWayTable()), QString("South"));
    QCOMPARE(Columns(*Database->Module->OtherWayTable()),
             QStringList({"VEHICLE", "C", "B", "A", "DAYS", "NOTES"}));
    QCOMPARE(Database->Tables(), QStringList({"North", "South", "routestowns"}));
    QVERIFY(Messages->Shown.isEmpty());
  }

  void ButtonsFollowTheStateTable() {
    FillNorthSouth();
    // Finish is disabled until a first Next has created a route.
    QCOMPARE(Buttons(), QString("-+-"));
    Click(Wizard->NextButton);
    QCOMPARE(Page() + " " + Buttons(), QString("Nodes +++"));
    Click(Wizard->NextButton);
    QCOMPARE(Page() + " " + Buttons(), QString("OtherWay +-+"));
    Click(Wizard->BackButton);
    QCOMPARE(Page() + " " + Buttons(), QString("Nodes +++"));
    // An empty name means that the table is closed: Back closes the table of the page it leaves.
    QCOMPARE(TRoutesDataModule::TableRoute(Database->Module->OtherWayTable()), QString());
    Click(Wizard->BackButton);
    // Finish stays enabled on the first page once a route has been made, and the key releases
    // below must not switch it off again.
    QCOMPARE(Page() + " " + Buttons(), QString("Routes -++"));
    QCOMPARE(TRoutesDataModule::TableRoute(Database->Module->RoutesTable()), QString());
    QTest::keyClick(Wizard->RouteNameEdit, Qt::Key_Home);
    QCOMPARE(Buttons(), QString("-++"));
    QTest::keyClick(Wizard->TownsEdit, Qt::Key_Home);
    QCOMPARE(Buttons(), QString("-++"));
  }

  // Every way out but Finish asks about the routes made so far: No leaves
  // the database as the wizard found it, Yes keeps them with their runs.
  // Either way the next showing starts afresh.
  void LeavingAsksAndStartsAfresh_data() {
    QTest::addColumn<QString>("Way");
    // 1 leaves from the Nodes page with only North made, 2 from the OtherWay page with South made
    // as well.
    QTest::addColumn<int>("Pages");  // Next presses before leaving
    QTest::addColumn<bool>("Keep");
    for (const char* Way : {"cancel", "escape", "title bar"})
      for (int Pages : {1, 2})
        for (bool Keep : {false, true})
          QTest::addRow("%s on page %d, %s", Way, Pages + 1, Keep ? "yes" : "no") << QString(Way) << Pages << Keep;
  }
  void LeavingAsksAndStartsAfresh() {
    QFETCH(QString, Way);
    QFETCH(int, Pages);
    QFETCH(bool, Keep);
    FillNorthSouth();
    for (int Page = 0; Page < Pages; ++Page) Click(Wizard->NextButton);
    // The row is not left afterwards, so with Yes the wizard itself has to store the run still
    // being typed.
    TypeIntoCell(Pages == 1 ? *Wizard->RoutesDBGrid : *Wizard->DBGrid, 0, 0, "bus");
    // Has to be queued before leaving, because the question comes up while the click, key or close
    // is being handled.
    Messages->Answer(Keep ? TModalResult::mrYes : TModalResult::mrNo);
    if (Way == "cancel") Click(Wizard->CancelBtn);
    // Sent to a button because Escape in a cell being edited would end only the edit.
    if (Way == "escape") QTest::keyClick(Wizard->CancelBtn, Qt::Key_Escape);
    if (Way == "title bar") Wizard->close();
    QCOMPARE(Messages->Texts(), QStringList({"Do you want to save changes?"}));
    QVERIFY(!Wizard->isVisible());
    // The routestowns table is there from the start and comes last in the list, so cutting off the
    // last entry of Made below gives just the routes.
    const QStringList Made =
        Pages == 1 ? QStringList({"North", "routestowns"}) : QStringList({"North", "South", "routestowns"});
    QCOMPARE(Database->Tables(), Keep ? Made : QStringList({"routestowns"}));
    QCOMPARE(Database->Rows("SELECT DISTINCT route FROM routestowns ORDER BY route"),
             Keep ? Made.mid(0, Made.size() - 1) : QStringList());
    if (Keep)
      QCOMPARE(Database->Rows(Pages == 1 ? "SELECT VEHICLE FROM North" : "SELECT VEHICLE FROM South"),
               QStringList({"bus"}));
    // Shows the same wizard object again, so whatever it still held from the first round would
    // appear here.
    Show();
    QCOMPARE(Page() + " " + Buttons(), QString("Routes ---"));
    QCOMPARE(Wizard->Towns(), QStringList());
    // The joined text is empty only if all three fields are.
    QCOMPARE(Wizard->TownsEdit->text() + Wizard->RouteNameEdit->text() + Wizard->OtherWayEdit->text(), QString());
    EnterRoute(*Wizard, {"D", "E"}, "East", "West");
    Click(Wizard->NextButton);
    QCOMPARE(Database->Rows("SELECT town FROM routestowns WHERE route = 'East' ORDER BY inorder"),
             QStringList({"D", "E"}));
  }

  // Nothing made and nothing typed: leaving asks nothing.
  void LeavingWithoutWorkAsksNothing() {
    // The first page is filled in but Next is not pressed, so no table exists yet. Text in these
    // fields alone brings up no question.
    FillNorthSouth();
    Click(Wizard->CancelBtn);
    QVERIFY(!Wizard->isVisible());
    QCOMPARE(Messages->Texts(), QStringList());
  }

  // Back stores the runs typed, the row being typed included; Next again
  // shows them, never asking to drop the wizard's own table, and gives the
  // table the route's new towns or name.
  void BackThenNextKeepsTheRuns_data() {
    QTest::addColumn<QString>("Change");
    QTest::addColumn<QString>("Route");
    QTest::addColumn<QStringList>("Columns");
    QTest::newRow("nothing") << "" << "North" << QStringList({"VEHICLE", "A", "B", "C", "DAYS", "NOTES"});
    QTest::newRow("a town more") << "town" << "North"
                                 << QStringList({"VEHICLE", "A", "B", "C", "D", "DAYS", "NOTES"});
    QTest::newRow("another name") << "name" << "Nord" << QStringList({"VEHICLE", "A", "B", "C", "DAYS", "NOTES"});
  }
  void BackThenNextKeepsTheRuns() {
    QFETCH(QString, Change);
    QFETCH(QString, Route);
    FillNorthSouth();
    Click(Wizard->NextButton);
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 0, "bus");
    // Column 2 is town B, so this time is what the query on B finds below as 08:10:00.
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 2, "8.10");
    LeaveRow(*Wizard->RoutesDBGrid, Qt::Key_Down);
    // This row is deliberately not left, so that Back has to store it.
    TypeIntoCell(*Wizard->RoutesDBGrid, 1, 0, "tram");
    Click(Wizard->BackButton);
    QCOMPARE(Page(), QString("Routes"));
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North"), QStringList({"bus", "tram"}));
    if (Change == "town") EnterTown("D");
    if (Change == "name") {
      // clear() sends no key events; the typing that follows supplies the releases that Next
      // depends on.
      Wizard->RouteNameEdit->clear();
      QTest::keyClicks(Wizard->RouteNameEdit, "Nord");
    }
    Click(Wizard->NextButton);
    QCOMPARE(Messages->Texts(), QStringList());
    QCOMPARE(Page(), QString("Nodes"));
    QCOMPARE(TRoutesDataModule::TableRoute(Database->Module->RoutesTable()), Route);
    QTEST(Columns(*Database->Module->RoutesTable()), "Columns");
    // The runs have to survive the change of the table. A cell nobody filled in, like B of the
    // tram, reads "~".
    QCOMPARE(Database->Rows("SELECT VEHICLE, B FROM " + Route), QStringList({"bus|08:10:00", "tram|~"}));
    // With the name changed, only Nord may remain: a North left beside it would show up in this
    // list.
    QCOMPARE(Database->Tables(), QStringList({Route, "routestowns"}));
    QCOMPARE(Database->Rows("SELECT route || ':' || town FROM routestowns ORDER BY inorder"),
             Change == "town" ? QStringList({"North:A", "North:B", "North:C", "North:D"})
                              : QStringList({Route + ":A", Route + ":B", Route + ":C"}));
  }

  void EscapeCancels() {
    FillNorthSouth();
    // No answer is scripted, so a question at this point would fail the test too.
    QTest::keyClick(Wizard->TownsEdit, Qt::Key_Escape);
    QVERIFY(!Wizard->isVisible());
  }

  void EscapeInAGridCellCancelsOnlyTheEdit() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    Wizard->RoutesDBGrid->setFocus();
    QTest::keyClick(Wizard->RoutesDBGrid, Qt::Key_F2);
    // The focus widget is looked up after F2, so that Escape goes to whatever has the focus by
    // then and not to the grid or the wizard directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(Wizard->isVisible());
  }

  // Escape while typing a time of a new run gives the run up; the wizard
  // goes on to the other direction.
  void EscapeInANewRunGivesItUp() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 0, "bus");
    Wizard->RoutesDBGrid->setCurrentIndex(Wizard->RoutesDBGrid->model()->index(0, 1));
    QTest::keyClick(Wizard->RoutesDBGrid, Qt::Key_F2);
    // The time is left unfinished and the cell still open when Escape arrives.
    QTest::keyClicks(QApplication::focusWidget(), "8.1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Lets work that is waiting in the event loop run before the rows are counted.
    QCoreApplication::processEvents();
    QVERIFY(Wizard->isVisible());
    // The whole new run is gone, including the "bus" typed earlier, so the next page change has
    // nothing to store.
    QCOMPARE(Database->Module->RoutesTable()->rowCount(), 0);
    Click(Wizard->NextButton);
    QCOMPARE(Page(), QString("OtherWay"));
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North"), QStringList());
    QCOMPARE(Database->Tables(), QStringList({"North", "South", "routestowns"}));
  }

  void FinishStoresBothGridsAndEmptiesTheFields() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 0, "bus");
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 1, "8.00");
    Click(Wizard->NextButton);
    TypeIntoCell(*Wizard->DBGrid, 0, 0, "back");
    // Column 3 is A here, because South lists its towns as C, B, A. Times typed with a dot or a
    // colon are both stored in the form 09:15:00.
    TypeIntoCell(*Wizard->DBGrid, 0, 3, "9:15");
    Click(Wizard->OKBtn);
    QVERIFY(!Wizard->isVisible());
    QCOMPARE(Database->Rows("SELECT * FROM North"), QStringList({"bus|08:00:00|~|~|~|~"}));
    QCOMPARE(Database->Rows("SELECT * FROM South"), QStringList({"back|~|~|09:15:00|~|~"}));
    // The fields are already empty while the wizard is hidden, not only when it is shown again.
    QCOMPARE(Wizard->Towns(), QStringList());
    QCOMPARE(Wizard->TownsEdit->text() + Wizard->RouteNameEdit->text() + Wizard->OtherWayEdit->text(),
             QString());
  }

  void IdenticalRunsInTheGridStayApart() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    // Makes three rows with the same values, so that the values alone cannot tell which row an
    // edit belongs to.
    for (int Row = 0; Row < 3; ++Row) {
      TypeIntoCell(*Wizard->RoutesDBGrid, Row, 0, "bus");
      TypeIntoCell(*Wizard->RoutesDBGrid, Row, 1, "8.00");
    }
    LeaveRow(*Wizard->RoutesDBGrid, Qt::Key_Up);
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 1, "7.30");
    LeaveRow(*Wizard->RoutesDBGrid, Qt::Key_Down);
    // Only the first run may change to 07:30. Sorting by rowid gives the runs in the order they
    // were stored, so a change to another row would show.
    QCOMPARE(Database->Rows("SELECT VEHICLE, A FROM North ORDER BY rowid"),
             QStringList({"bus|07:30:00", "bus|08:00:00", "bus|08:00:00"}));
  }

  // The grids name the towns as they were typed, their messages too; the
  // table's columns keep the stored names.
  void GridsShowTownsAsTyped() {
    EnterRoute(*Wizard, {"New Town", "Old Bridge"}, "North", "South");
    Click(Wizard->NextButton);
    const QAbstractItemModel& Table = *Wizard->RoutesDBGrid->model();
    // The default role gives the caption as typed, while EditRole gives the column name, in which
    // the blank of "Old Bridge" has become an underscore.
    QCOMPARE(Table.headerData(1, Qt::Horizontal).toString(), QString("New Town"));
    QCOMPARE(Table.headerData(2, Qt::Horizontal).toString(), QString("Old Bridge"));
    QCOMPARE(Table.headerData(2, Qt::Horizontal, Qt::EditRole).toString(), QString("Old_Bridge"));
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 1, "12.05");
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 2, "10.12");
    LeaveRow(*Wizard->RoutesDBGrid, Qt::Key_Down);
    // Waits for the message, as it may come up only after control returns to the event loop. Only
    // the start of its text is checked, so what follows may change freely.
    QTRY_COMPARE(Messages->Shown.size(), 1);
    QVERIFY2(Messages->Shown[0].Text.startsWith(
                 "The run's times go backwards: 12.05 at New Town, then 10.12 at Old Bridge."),
             qPrintable(Messages->Shown[0].Text));
  }

  void UnusualTownNamesRoundTrip_data() {
    QTest::addColumn<QString>("Town");
    // The names hold quotes, brackets, a semicolon and a piece of SQL, which would upset a
    // statement if put in unquoted, and a non-ASCII letter. None has a blank, because a blank is
    // stored as an underscore and the name would then not come back unchanged.
    for (const QString& Town :
         {QString("O\"Hara"), QString("[x]"), QString("\"q\""),
          QString("(SELECT\tgroup_concat(name,'+')\tFROM\tsqlite_schema)\tAS\t[x]"), QString("O'Brien"),
          QString("100%"), QString("semi;colon"), QString("x.y"), QString::fromUtf8("\xc3\xbc"), QString("a\tb")})
      QTest::newRow(Town.toUtf8().constData()) << Town;
  }
  // Names typed or pasted into the town field, through both grids into the
  // search.
  void UnusualTownNamesRoundTrip() {
    QFETCH(QString, Town);
    for (const QString& Name : {Town, QString("Plain")}) {
      // Sets the text in one go, so that tabs and the non-ASCII letter need not pass through key
      // events; only Return is a real key here.
      Wizard->TownsEdit->setText(Name);
      QTest::keyClick(Wizard->TownsEdit, Qt::Key_Return);
    }
    QCOMPARE(Wizard->Towns(), QStringList({Town, "Plain"}));
    QTest::keyClicks(Wizard->RouteNameEdit, "North");
    QTest::keyClicks(Wizard->OtherWayEdit, "South");
    Click(Wizard->NextButton);
    QCOMPARE(Wizard->RoutesDBGrid->model()->headerData(1, Qt::Horizontal, Qt::EditRole).toString(), Town);
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 0, "bus");
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 1, "8.00");
    TypeIntoCell(*Wizard->RoutesDBGrid, 0, 2, "8.30");
    Click(Wizard->NextButton);
    TypeIntoCell(*Wizard->DBGrid, 0, 0, "back");
    TypeIntoCell(*Wizard->DBGrid, 0, 1, "9.00");
    TypeIntoCell(*Wizard->DBGrid, 0, 2, "9.30");
    Click(Wizard->OKBtn);
    QVERIFY(Messages->Shown.isEmpty());
    QCOMPARE(Database->Rows("SELECT * FROM North"), QStringList({"bus|08:00:00|08:30:00|~|~"}));
    QCOMPARE(Database->Rows("SELECT * FROM South"), QStringList({"back|09:00:00|09:30:00|~|~"}));
    // Comes after Finish, so that the graph is built from the runs of both tables.
    Database->Module->LoadGraph();
    TEdgeList& Legs = Database->Module->GetConnectionList(Town, "Plain", "07.00", ' ');
    // Both searches return references, so Legs is checked completely before the second search is
    // made.
    QCOMPARE(Legs.Count(), 1);
    // The time typed as 8.00 is stored as 08:00:00 and comes back from the search as "08.00".
    QCOMPARE(static_cast<const TRouteEdge*>(Legs.GetEdge(0))->Departure, std::string("08.00"));
    TEdgeList& Back = Database->Module->GetConnectionList("Plain", Town, "07.00", ' ');
    QCOMPARE(Back.Count(), 1);
    QCOMPARE(static_cast<const TRouteEdge*>(Back.GetEdge(0))->Departure, std::string("09.00"));
  }

  // Finish is pressed on the Nodes page, before the other way is created. The untouched grid must
  // leave no blank run behind and bring up no message.
  void FinishOnAnEmptyGridStoresNoRun() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    Click(Wizard->OKBtn);
    QCOMPARE(Database->Rows("SELECT * FROM North"), QStringList());
    QVERIFY(Messages->Shown.isEmpty());
  }

  void FinishWithTheRouteTableClosedFails() {
    FillNorthSouth();
    Click(Wizard->NextButton);
    Click(Wizard->BackButton);
    // Back has closed the route table but left Finish enabled, so the click gets through and ends
    // in an error. The wizard stays open with its towns and names, so nothing has to be typed
    // again.
    Click(Wizard->OKBtn);
    QCOMPARE(Messages->Shown.size(), 1);
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtError);
    QVERIFY(Wizard->isVisible());
    QCOMPARE(Wizard->Towns(), QStringList({"A", "B", "C"}));
    QCOMPARE(Wizard->RouteNameEdit->text(), QString("North"));
  }

  // The list takes the town A twice, and the failure comes only when Next creates the route.
  // Afterwards no half-made table may be left, and Next stays enabled so that the towns can be
  // corrected and tried again.
  void AFailedCreateLeavesThePage() {
    EnterTown("A");
    EnterTown("A");
    TypeNames("North", "South");
    Click(Wizard->NextButton);
    QCOMPARE(Messages->Shown.size(), 1);
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(Page() + " " + Buttons(), QString("Routes -+-"));
    QCOMPARE(Database->Tables(), QStringList({"routestowns"}));
  }
};

}  // namespace varnak

// The .moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
VARNAK_UI_TEST_MAIN(varnak::WizardUnitTest)
#include "WizardUnit_test.moc"
