/*
 * Drives the route editor with typed keys, mouse clicks and window closing, and checks what comes
 * out on three sides: the messages shown, the state of the widgets and the rows read back by SQL.
 * The message script, database and editor are built anew before a test and torn down after it, so
 * tests share no rows. An answer has to be queued before the action that raises the question,
 * because the question is answered while that click or key is still being handled. Rows and
 * columns of the grid count from 0, with the vehicle in column 0 and the towns' times after it.
 */
#include "planner/ui/EditRoute.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "RouteDatabase.h"
#include "UiTestSupport.h"
#include "planner/ui/TimetableGrid.h"
#include "planner/data/DataMod.h"

namespace varnak {

// The editor bound to a database with the routes North (A, B) and South
// (B, A), one run each; messages are answered by script.
class EditRouteTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TScriptedMessages> Messages;
  // The editor works on the module inside Database, so Database has to outlive Editor; the order
  // of these members gives that on destruction as cleanup does by hand.
  std::unique_ptr<TRouteDatabase> Database;
  std::unique_ptr<TPagesDlg> Editor;

  // Runs a statement past the editor and drops its result, to prepare rows or to change the
  // database behind the editor's back.
  void Exec(const QString& Statement) { Database->Rows(Statement); }
  void Show() {
    ShowModeless(Editor.get());
    QVERIFY(QTest::qWaitForWindowActive(Editor.get()));
  }
  // The chooser's entries in their order, so that a wrong order fails a comparison as a missing
  // route does.
  QStringList Chooser() const {
    QStringList Routes;
    for (int Index = 0; Index < Editor->ComboBox->count(); ++Index)
      Routes << Editor->ComboBox->itemText(Index);
    return Routes;
  }
  // Types the route's name into the chooser and presses Enter, as a user
  // who picks a listed route by keyboard.
  void Choose(const QString& Route) {
    Editor->ComboBox->setFocus();
    // With the old text selected the typed name replaces it; without this a second Choose in a
    // test would type into the name already there.
    Editor->ComboBox->lineEdit()->selectAll();
    QTest::keyClicks(Editor->ComboBox, Route);
    QTest::keyClick(Editor->ComboBox, Qt::Key_Return);
  }
  // Asks the data module's table rather than the chooser, so it tells which route is really open,
  // whatever text the chooser holds; it is empty when none is.
  QString Shown() const { return TRoutesDataModule::TableRoute(Database->Module->RoutesTable()); }

private slots:
  void init() {
    Messages = std::make_unique<TScriptedMessages>();
    Database = std::make_unique<TRouteDatabase>();
    Database->Module->CreateTable("North", {"A", "B"});
    Database->Module->CreateTable("South", {"B", "A"});
    Exec("INSERT INTO North VALUES ('n1', '08:00:00', '08:30:00', '', '')");
    Exec("INSERT INTO South VALUES ('s1', '09:00:00', '09:30:00', '', '')");
    Editor = std::make_unique<TPagesDlg>();
    // The module must be set before Show, because showing is what fills the chooser from the
    // database.
    Editor->SetDataModule(*Database->Module);
    Show();
  }
  // Takes down in the reverse order of init: the editor first, while the module it refers to still
  // exists.
  void cleanup() {
    Editor.reset();
    Database.reset();
    Messages.reset();
  }

  void Captions() {
    QCOMPARE(Editor->windowTitle(), QString("Edit Route"));
    QCOMPARE(Editor->PageControl1->count(), 1);
    QCOMPARE(Editor->PageControl1->tabText(0), QString("Nodes"));
    QCOMPARE(Editor->DropTableButton->text(), QString("Drop"));
    QCOMPARE(Editor->OKBtn->text(), QString("OK"));
    QCOMPARE(Editor->CancelBtn->text(), QString("Cancel"));
  }

  void ShowingListsEachRouteOnceWithNoneChosen() {
    QCOMPARE(Chooser(), QStringList({"North", "South"}));
    // Index -1 with an empty text means no route is chosen, so there is nothing that Drop could
    // act on.
    QCOMPARE(Editor->ComboBox->currentIndex(), -1);
    QCOMPARE(Editor->ComboBox->currentText(), QString());
    QVERIFY(!Editor->DropTableButton->isEnabled());
  }

  void AnEmptyDatabaseGivesAnEmptyChooser() {
    // The chooser is read when the editor is shown, so it is closed first and shown again after
    // the rows are gone. The tables North and South still exist here: the list comes from
    // routestowns, not from the tables.
    Editor->close();
    Exec("DELETE FROM routestowns");
    Show();
    QCOMPARE(Chooser(), QStringList());
    QVERIFY(!Editor->DropTableButton->isEnabled());
  }

  void ChoosingShowsTheRouteAndEnablesDrop() {
    Choose("South");
    QCOMPARE(Shown(), QString("South"));
    QCOMPARE(Editor->DBGrid->model()->rowCount(), 1);
    QVERIFY(Editor->DropTableButton->isEnabled());
    QVERIFY(Messages->Shown.isEmpty());
  }

  void ATypedNameNotListedIsIgnored() {
    Choose("North");
    Choose("Nowhere");
    // North stays open: an unknown name neither closes the route shown nor raises a message.
    QCOMPARE(Shown(), QString("North"));
    QVERIFY(Messages->Shown.isEmpty());
  }

  void ARouteWithoutTableFailsAndLeavesDropAsItWas() {
    // South stays in routestowns and in the chooser, so the name is accepted and the failure comes
    // only on opening its table. No route was open before, hence Drop stays disabled.
    Exec("DROP TABLE South");
    Choose("South");
    QCOMPARE(Messages->Shown.size(), 1);
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(Shown(), QString());
    QVERIFY(!Editor->DropTableButton->isEnabled());
  }

  void SaveChangesIsAskedForAPendingChange_data() {
    QTest::addColumn<bool>("Yes");
    // Stored is what the vehicle column of North holds after the answer: the typed text, or the
    // value from init.
    QTest::addColumn<QStringList>("Stored");
    QTest::newRow("yes stores") << true << QStringList({"bus"});
    QTest::newRow("no loses") << false << QStringList({"n1"});
  }
  void SaveChangesIsAskedForAPendingChange() {
    QFETCH(bool, Yes);
    Choose("North");
    TypeIntoCell(*Editor->DBGrid, 0, 0, "bus");
    // The question comes up inside Choose("South"), so its answer has to be waiting by then.
    Messages->Answer(Yes ? TModalResult::mrYes : TModalResult::mrNo);
    Choose("South");
    QCOMPARE(Messages->Texts(), QStringList({"Do you want to save changes?"}));
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtConfirmation);
    QCOMPARE(Messages->Shown[0].DefaultButton, TMsgDlgBtn::mbYes);
    // Either answer lets the change of route go through; they differ only in what is stored.
    QCOMPARE(Shown(), QString("South"));
    QTEST(Database->Rows("SELECT VEHICLE FROM North"), "Stored");
  }

  void NothingIsAskedWithoutAPendingChange() {
    Choose("North");
    TypeIntoCell(*Editor->DBGrid, 0, 0, "bus");
    // Down on the last row stores it and offers a new, empty run.
    LeaveRow(*Editor->DBGrid, Qt::Key_Down);
    // One stored run and the empty one offered. The empty run does not count as a pending change,
    // so choosing South asks nothing and North keeps a single row.
    QCOMPARE(Editor->DBGrid->model()->rowCount(), 2);
    Choose("South");
    QVERIFY(Messages->Shown.isEmpty());
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North"), QStringList({"bus"}));
  }

  // Route tables have no key: identical runs are told apart by their row id.
  void AnEditOrADeleteTouchesOnlyTheRunShown() {
    Exec("DELETE FROM North");
    for (const char* Vehicle : {"bus 1", "bus 2", "bus 2", "bus 3", "bus 3"})
      Exec(QString("INSERT INTO North VALUES ('%1', '08:00:00', '08:30:00', '', '')").arg(Vehicle));
    Choose("North");
    // Row 1, column 1 is the time at A of the first of two identical runs. Typed as 7.45, it is
    // stored as 07:45:00.
    TypeIntoCell(*Editor->DBGrid, 1, 1, "7.45");
    LeaveRow(*Editor->DBGrid, Qt::Key_Down);
    // Ordering by rowid keeps the order of insertion, so an update that hit both runs of bus 2
    // would show 07:45:00 twice.
    QCOMPARE(Database->Rows("SELECT VEHICLE, A FROM North ORDER BY rowid"),
             QStringList({"bus 1|08:00:00", "bus 2|07:45:00", "bus 2|08:00:00", "bus 3|08:00:00",
                          "bus 3|08:00:00"}));
    // Row 2 is the other bus 2, still at 08:00:00; the question must describe this one and the
    // delete must leave the row at 07:45:00 alone.
    Editor->DBGrid->setCurrentIndex(Editor->DBGrid->model()->index(2, 0));
    Messages->Answer(TModalResult::mrYes);
    QTest::keyClick(Editor->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Messages->Texts(), QStringList({"Delete record?\n\nRun bus 2: A 08.00 to B 08.30"}));
    QCOMPARE(Database->Rows("SELECT VEHICLE, A FROM North ORDER BY rowid"),
             QStringList({"bus 1|08:00:00", "bus 2|07:45:00", "bus 3|08:00:00", "bus 3|08:00:00"}));
  }

  void DropRemovesTheRouteCompletely() {
    Choose("North");
    Messages->Answer(TModalResult::mrYes);
    QTest::mouseClick(Editor->DropTableButton, Qt::LeftButton);
    QCOMPARE(Messages->Texts(), QStringList({"Are you sure you want to drop this table?"}));
    // No is the default, so pressing Enter on the question by habit keeps the route.
    QCOMPARE(Messages->Shown[0].DefaultButton, TMsgDlgBtn::mbNo);
    QCOMPARE(Database->Tables(), QStringList({"South", "routestowns"}));
    // The table and the route's rows in routestowns have to go together; a name left there would
    // still be listed by the chooser.
    QCOMPARE(Database->Rows("SELECT DISTINCT route FROM routestowns"), QStringList({"South"}));
    QCOMPARE(Chooser(), QStringList({"South"}));
    QCOMPARE(Editor->ComboBox->currentText(), QString());
    QCOMPARE(Editor->DBGrid->model()->rowCount(), 0);
    QVERIFY(!Editor->DropTableButton->isEnabled());
    // Choosing the route that remains shows that the editor is still usable after a drop.
    Choose("South");
    QVERIFY(Editor->DropTableButton->isEnabled());
  }

  void DropAnsweredNoKeepsTheRoute() {
    Choose("North");
    Messages->Answer(TModalResult::mrNo);
    QTest::mouseClick(Editor->DropTableButton, Qt::LeftButton);
    QCOMPARE(Database->Tables(), QStringList({"North", "South", "routestowns"}));
    QCOMPARE(Shown(), QString("North"));
    QVERIFY(Editor->DropTableButton->isEnabled());
  }

  void DropAfterTheFolderChangedSaysSo() {
    Choose("North");
    QTemporaryDir Other;
    // Changing the folder closes the open route table while the editor still shows Drop enabled.
    // The click therefore still asks, and after Yes the second message says that there is nothing
    // to drop.
    Database->Module->SetDatabaseDir(Other.path());
    Messages->Answer(TModalResult::mrYes);
    QTest::mouseClick(Editor->DropTableButton, Qt::LeftButton);
    QCOMPARE(Messages->Texts(),
             QStringList({"Are you sure you want to drop this table?",
                          "No route table is open, so none can be dropped: choose a route first"}));
    // Back in the first folder, the check can see that neither route was lost.
    Database->Module->SetDatabaseDir(Database->Folder.path());
    QCOMPARE(Database->Tables(), QStringList({"North", "South", "routestowns"}));
  }

  // Cancel asks about the row not left yet; answered No, only the rows
  // left before are stored.
  void CancelStoresOnlyTheRowsLeft() {
    Choose("North");
    // North has one run, so row 1 is a new one. Key Up leaves and stores it; the edit of row 0
    // then stays pending and is what No discards, which gives n1 and n2.
    TypeIntoCell(*Editor->DBGrid, 1, 0, "n2");
    LeaveRow(*Editor->DBGrid, Qt::Key_Up);
    TypeIntoCell(*Editor->DBGrid, 0, 0, "bus");
    Messages->Answer(TModalResult::mrNo);
    QTest::mouseClick(Editor->CancelBtn, Qt::LeftButton);
    QCOMPARE(Messages->Texts(), QStringList({"Do you want to save changes?"}));
    QVERIFY(!Editor->isVisible());
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North ORDER BY rowid"), QStringList({"n1", "n2"}));
  }

  // Leaving the editor with a pending change, by any way but OK, asks as
  // choosing another route does; nothing typed is lost without a question,
  // the cell still being typed included.
  void LeavingWithAPendingChangeAsks_data() {
    QTest::addColumn<int>("Way");
    QTest::addColumn<bool>("Yes");
    QTest::addColumn<bool>("Typing");  // the cell's editor is still open
    // Way is 0 for Cancel, 1 for Escape and 2 for the title bar. The first element spells out the
    // pair type and the others are built to match it.
    for (const auto& [Name, Way] : {std::pair{"Cancel", 0}, {"Escape", 1}, {"title bar", 2}}) {
      QTest::addRow("%s, yes", Name) << Way << true << false;
      QTest::addRow("%s, no", Name) << Way << false << false;
    }
    // Escape is left out here, since Qt's item views normally take that key to end the editing of
    // a cell.
    for (const auto& [Name, Way] : {std::pair{"Cancel", 0}, {"title bar", 2}}) {
      QTest::addRow("%s while typing, yes", Name) << Way << true << true;
      QTest::addRow("%s while typing, no", Name) << Way << false << true;
    }
  }
  void LeavingWithAPendingChangeAsks() {
    QFETCH(int, Way);
    QFETCH(bool, Yes);
    QFETCH(bool, Typing);
    Choose("North");
    if (Typing) {
      Editor->DBGrid->setFocus();
      Editor->DBGrid->setCurrentIndex(Editor->DBGrid->model()->index(0, 0));
      // F2 opens the cell's editor, which then has the focus. Ctrl+A selects the old n1 so that
      // bus replaces it, and no key ends the editing, so the text is still only in the cell's
      // editor when the window is left.
      QTest::keyClick(Editor->DBGrid, Qt::Key_F2);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), "bus");
    } else {
      TypeIntoCell(*Editor->DBGrid, 0, 0, "bus");
    }
    Messages->Answer(Yes ? TModalResult::mrYes : TModalResult::mrNo);
    if (Way == 0) QTest::mouseClick(Editor->CancelBtn, Qt::LeftButton);
    if (Way == 1) QTest::keyClick(Editor->DBGrid, Qt::Key_Escape);
    if (Way == 2) Editor->close();
    // One question and no more: the closing that follows the answer must not ask again.
    QCOMPARE(Messages->Texts(), QStringList({"Do you want to save changes?"}));
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtConfirmation);
    QVERIFY(!Editor->isVisible());
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North"), QStringList({Yes ? "bus" : "n1"}));
  }

  // Escape without a pending change closes without a question.
  void EscapeWithoutAChangeOnlyCloses() {
    Choose("North");
    QTest::keyClick(Editor->DBGrid, Qt::Key_Escape);
    QVERIFY(!Editor->isVisible());
    QCOMPARE(Messages->Texts(), QStringList());
  }

  // A change that cannot be stored keeps the editor open, and the change.
  void AFailedStoreKeepsTheEditorOpen() {
    Choose("North");
    TypeIntoCell(*Editor->DBGrid, 0, 0, "bus");
    // With its table gone the change cannot be stored, so Yes leads to a second message, the
    // error.
    Exec("DROP TABLE North");
    Messages->Answer(TModalResult::mrYes);
    QTest::mouseClick(Editor->CancelBtn, Qt::LeftButton);
    QCOMPARE(Messages->Texts().size(), 2);
    QCOMPARE(Messages->Shown[1].Kind, TMsgDlgType::mtError);
    QVERIFY(Editor->isVisible());
    // A dirty model means that the typed text is still there to be stored or copied.
    QVERIFY(Database->Module->RoutesTable()->isDirty());
  }

  // The strip's buttons add and delete runs of the route shown.
  void RunButtonsOnTheStrip() {
    Choose("North");
    QVERIFY(Editor->RunButtons->isVisible());
    QTest::mouseClick(Editor->RunButtons->AddRunButton, Qt::LeftButton);
    QCOMPARE(Database->Module->RoutesTable()->rowCount(), 2);
    // The current cell moves to the added run, so the user can type at once.
    QCOMPARE(Editor->DBGrid->currentIndex().row(), 1);
    TypeIntoCell(*Editor->DBGrid, 1, 0, "n2");
    // The added run reaches the database when its row is left, not when the button is clicked.
    LeaveRow(*Editor->DBGrid, Qt::Key_Up);
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North ORDER BY rowid"), QStringList({"n1", "n2"}));
    Messages->Answer(TModalResult::mrYes);
    Editor->DBGrid->setCurrentIndex(Database->Module->RoutesTable()->index(0, 0));
    QTest::mouseClick(Editor->RunButtons->DeleteRunButton, Qt::LeftButton);
    QCOMPARE(Messages->Texts(), QStringList({"Delete record?\n\nRun n1: A 08.00 to B 08.30"}));
    QCOMPARE(Database->Rows("SELECT VEHICLE FROM North"), QStringList({"n2"}));
  }

  void OKStoresThePendingChange() {
    Choose("North");
    TypeIntoCell(*Editor->DBGrid, 0, 1, "7.45");
    // No answer is queued: OK stores the pending change itself, and 7.45 comes back as 07:45:00.
    QTest::mouseClick(Editor->OKBtn, Qt::LeftButton);
    QVERIFY(!Editor->isVisible());
    QCOMPARE(Database->Rows("SELECT A FROM North"), QStringList({"07:45:00"}));
  }

  void OKWithNoRouteChosenOnlyCloses() {
    QTest::mouseClick(Editor->OKBtn, Qt::LeftButton);
    QVERIFY(!Editor->isVisible());
    QVERIFY(Messages->Shown.isEmpty());
  }

  void ShowingAgainStartsAfresh() {
    Choose("North");
    // Changed while the editor is open, so the shorter list can only come from reading routestowns
    // again on the next showing.
    Exec("DELETE FROM routestowns WHERE route = 'South'");
    QTest::keyClick(Editor->ComboBox, Qt::Key_Escape);
    QVERIFY(!Editor->isVisible());
    // Closing the editor also closes the route table.
    QCOMPARE(Shown(), QString());
    Show();
    QCOMPARE(Chooser(), QStringList({"North"}));
    QCOMPARE(Editor->ComboBox->currentText(), QString());
    QVERIFY(!Editor->DropTableButton->isEnabled());
  }
};

}  // namespace varnak

// The test class is declared in this source, so moc's output for it is included at the end;
// without it the class would lack its meta-object at link time.
VARNAK_UI_TEST_MAIN(varnak::EditRouteTest)
#include "EditRoute_test.moc"
