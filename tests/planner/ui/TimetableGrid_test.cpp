/*
 * Drives the timetable grid with real key and mouse events over a small SQLite table and checks
 * three views of each outcome: the rows in the database, the model's pending change and the
 * messages shown. Typing into a cell changes the model alone; leaving the row or calling
 * StorePendingChange writes it, and the tests compare both sides of that step. init builds the
 * database, model, message recorder and grid afresh, and cleanup takes them down so that nothing
 * outlives what it uses. The tests of cell rules and table names call plain functions and leave
 * the grid alone. Functions ending in _data supply the rows that QFETCH reads in the test of the
 * same name.
 */
#include "planner/ui/TimetableGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTest>

#include "RouteDatabase.h"
#include "UiTestSupport.h"
#include "planner/ui/TableName.h"
#include "planner/ui/TimetableDelegate.h"
#include "planner/ui/TimetableCells.h"
#include "platform/Exception.h"

namespace varnak {

// A timetable table North (towns A and B) in a fresh in-memory database,
// shown in a grid whose reports and questions are recorded.
class TimetableGridTest : public QObject {
  Q_OBJECT

  QSqlDatabase Db;
  // These three are made in init and deleted in cleanup. The model has no parent and is deleted on
  // its own, so the grid shows it without owning it.
  QSqlTableModel* Table = nullptr;
  TTimetableGrid* Grid = nullptr;
  TScriptedMessages* Messages = nullptr;

  // A failed QVERIFY2 returns from Exec alone: the failure is recorded, but the calling test runs
  // on.
  void Exec(const QString& Sql) {
    QSqlQuery Query(Db);
    QVERIFY2(Query.exec(Sql), qPrintable(Query.lastError().text()));
  }
  // Reads the database with a query of its own, past the model, so a change that is still pending
  // in Table does not show here. Rows come in insertion order, and NOTES is left out.
  QStringList Stored() {
    QSqlQuery Query("SELECT VEHICLE, A, B, DAYS FROM North ORDER BY rowid", Db);
    QStringList Rows;
    while (Query.next()) {
      QStringList Row;
      // NULL reads "null" and an empty text reads as nothing, so the two stay apart: bus2 with its
      // empty DAYS gives "bus2 09:00:00 09:30:00 " with a blank at the end.
      for (int I = 0; I < 4; ++I) Row << (Query.value(I).isNull() ? "null" : Query.value(I).toString());
      Rows << Row.join(' ');
    }
    return Rows;
  }
  // Opens the grid's context menu on Cell and chooses the entry Caption.
  void ChooseFromContextMenu(const QModelIndex& Cell, const QString& Caption) {
    bool Chosen = false;
    // Set before the event is sent, because the menu has to run its own event loop inside
    // sendEvent; the timer fires in that loop, and Chosen is checked as soon as sendEvent returns.
    QTimer::singleShot(0, [&] {
      auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!Menu) return;
      for (QAction* Entry : Menu->actions())
        if (Entry->text() == Caption && Entry->isEnabled()) {
          Chosen = true;
          Entry->trigger();
        }
      // Closed even when no entry matched, or the menu's loop would keep waiting for a choice.
      Menu->close();
    });
    const QPoint At = Grid->visualRect(Cell).center();
    QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Grid->viewport()->mapToGlobal(At));
    QApplication::sendEvent(Grid->viewport(), &Event);
    // A missing entry and a disabled one fail alike, with the caption as the message.
    QVERIFY2(Chosen, qPrintable(Caption));
    Grid->activateWindow();  // back from the menu's popup
    QVERIFY(QTest::qWaitForWindowActive(Grid));
  }
  // The text that the grid's delegate paints for Index.
  QString TextShown(const QModelIndex& Index) {
    // Asks the delegate to fill a style option, as it does before painting, and reads the text
    // from it, so no pixels need comparing.
    QStyleOptionViewItem Option;
    Option.initFrom(Grid);
    auto* Delegate = dynamic_cast<TTimetableDelegate*>(Grid->itemDelegate());
    // Returned as text so that the caller's comparison fails with a readable reason.
    if (!Delegate) return QString("(no timetable delegate)");
    Delegate->initStyleOption(&Option, Index);
    return Option.text;
  }

private slots:
  // Runs before every test and every data row. An in-memory database lives as long as its
  // connection, so no test sees another's changes.
  void init() {
    Db = QSqlDatabase::addDatabase("QSQLITE", "grid");
    Db.setDatabaseName(":memory:");
    QVERIFY(Db.open());
    Exec("CREATE TABLE North (VEHICLE VARCHAR(20), A TIME, B TIME, DAYS VARCHAR(7), NOTES VARCHAR(50))");
    // The tests count on these positions: model row 0 is bus1 and row 1 is bus2; columns 0 to 4
    // are VEHICLE, A, B, DAYS and NOTES.
    Exec("INSERT INTO North VALUES ('bus1', '07:00:00', '07:30:00', 'mtwhf', '')");
    Exec("INSERT INTO North VALUES ('bus2', '09:00:00', '09:30:00', '', '')");
    Table = new QSqlTableModel(nullptr, Db);
    Table->setTable("North");
    QVERIFY(Table->select());
    Messages = new TScriptedMessages;
    Grid = new TTimetableGrid(nullptr);
    Grid->SetTable(Table);
    Grid->show();
    // Key events and QApplication::focusWidget depend on the window being active, so no test
    // starts before it is.
    QVERIFY(QTest::qWaitForWindowActive(Grid));
  }
  // The order matters: the grid goes before the model it shows, the model before its connection,
  // and Db gives up its handle before removeDatabase, which expects the connection to be out of
  // use.
  void cleanup() {
    delete Grid;
    delete Table;
    delete Messages;
    Db.close();
    Db = QSqlDatabase();
    QSqlDatabase::removeDatabase("grid");
  }

  // The column's name picks the rule: DAYS in any case takes day letters, VEHICLE and NOTES take
  // free text, and town columns such as A or Old_Bridge take times.
  void CellRules_data() {
    QTest::addColumn<QString>("Field");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QVariant>("Stored");  // invalid: refused
    const QVariant Refused;
    QTest::newRow("H.MM") << "A"
                          << "8.30" << QVariant("08:30:00");
    QTest::newRow("HH.MM") << "A"
                           << "08.30" << QVariant("08:30:00");
    QTest::newRow("HH:MM") << "A"
                           << "08:30" << QVariant("08:30:00");
    QTest::newRow("PM, as in the search") << "A"
                                          << "8.30PM" << QVariant("20:30:00");
    QTest::newRow("stored form") << "Old_Bridge"
                                 << "23:59:59" << QVariant("23:59:59");
    QTest::newRow("blanks around") << "A"
                                   << " 0.05 " << QVariant("00:05:00");
    // An empty time is stored as NULL: this variant is valid but null, unlike Refused, which is
    // not valid at all.
    QTest::newRow("empty time") << "A"
                                << "" << QVariant(QMetaType(QMetaType::QString));
    QTest::newRow("hour 24") << "A"
                             << "24.00" << Refused;
    QTest::newRow("minute 60") << "A"
                               << "12.60" << Refused;
    // The hour may have one digit, as in 8.30, but the minutes need two.
    QTest::newRow("one minute digit") << "A"
                                      << "8.5" << Refused;
    QTest::newRow("no separator") << "A"
                                  << "830" << Refused;
    QTest::newRow("words") << "A"
                           << "noon" << Refused;
    QTest::newRow("comma") << "A"
                           << "8,30" << Refused;
    QTest::newRow("seconds 60") << "A"
                                << "08:30:60" << Refused;
    QTest::newRow("all days") << "DAYS"
                              << "mtwhfsu" << QVariant("mtwhfsu");
    QTest::newRow("weekend, any case of name") << "days"
                                               << "su" << QVariant("su");
    // Empty DAYS stays an empty text and does not become NULL as an empty time does.
    QTest::newRow("every day") << "DAYS"
                               << "" << QVariant("");
    QTest::newRow("day x") << "DAYS"
                           << "mx" << Refused;
    QTest::newRow("capital day") << "DAYS"
                                 << "M" << Refused;
    QTest::newRow("blank in days") << "DAYS"
                                   << "m t" << Refused;
    QTest::newRow("vehicle text") << "VEHICLE"
                                  << "8.x bus" << QVariant("8.x bus");
    QTest::newRow("notes text") << "NOTES"
                                << "no 7" << QVariant("no 7");
  }
  void CellRules() {
    QFETCH(QString, Field);
    QFETCH(QString, Typed);
    QFETCH(QVariant, Stored);
    const TCellKind Kind = CellKindOf(Field);
    // Tests for validity and not for null, since a null value is the right result for an empty
    // time.
    if (!Stored.isValid()) {
      try {
        StoredCellValue(Kind, Typed);
        QFAIL("accepted");
      } catch (const quillet::EConvertError& E) {
        QVERIFY2(QString::fromStdString(E.Message()).startsWith("'" + Typed + "' is not a valid"), E.what());
      }
      return;
    }
    const QVariant Value = StoredCellValue(Kind, Typed);
    // Compared apart from the text, because null and empty both give "" from toString.
    QCOMPARE(Value.isNull(), Stored.isNull());
    QCOMPARE(Value.toString(), Stored.toString());
  }

  // One ending of .db goes, in either case, and nothing else: a.db.db becomes a.db, and dbroute
  // has no such ending to lose.
  void DesktopExtensionIsDropped_data() {
    QTest::addColumn<QString>("Given");
    QTest::addColumn<QString>("Table");
    QTest::newRow("North.db") << "North.db"
                              << "North";
    QTest::newRow("upper case") << "North.DB"
                                << "North";
    QTest::newRow("plain") << "North"
                           << "North";
    QTest::newRow("only the last") << "a.db.db"
                                   << "a.db";
    QTest::newRow("db inside") << "dbroute"
                               << "dbroute";
  }
  void DesktopExtensionIsDropped() {
    QFETCH(QString, Given);
    QTEST(DesktopTableName(Given), "Table");
  }

  // After the cell is taken, the model holds 7.15 while the database still has 07:00:00; the Down
  // key leaves the row and so writes it.
  void AnEditIsStoredWhenTheRowIsLeft() {
    TypeIntoCell(*Grid, 0, 1, "7.15");
    QVERIFY(Table->isDirty());
    QCOMPARE(Stored().at(0), QString("bus1 07:00:00 07:30:00 mtwhf"));
    QTest::keyClick(Grid, Qt::Key_Down);
    QVERIFY(!Table->isDirty());
    QCOMPARE(Stored().at(0), QString("bus1 07:15:00 07:30:00 mtwhf"));
    QCOMPARE(Grid->currentIndex().row(), 1);
    QVERIFY(Messages->Shown.isEmpty());
  }

  // The second edit is in the same row, so it must not store the first; StorePendingChange then
  // writes both cells together.
  void MovingWithinTheRowKeepsTheChangePending() {
    TypeIntoCell(*Grid, 1, 1, "10.00");
    TypeIntoCell(*Grid, 1, 2, "10:40");
    QCOMPARE(Stored().at(1), QString("bus2 09:00:00 09:30:00 "));
    StorePendingChange(*Table);
    QCOMPARE(Stored().at(1), QString("bus2 10:00:00 10:40:00 "));
  }

  // A refused cell keeps its text and the cursor, however the user tries
  // to leave it, and its row is not stored until the cell is valid.
  void ARefusedCellKeepsItsTextAndTheCursor_data() {
    QTest::addColumn<int>("Column");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Leave");  // how the user goes on
    QTest::newRow("time, Enter") << 1 << "8.5" << "enter";
    QTest::newRow("time, Tab") << 1 << "8.5" << "tab";
    QTest::newRow("time, click on another row") << 1 << "25.00" << "click";
    // The letter o is no day, so the whole text is refused although m alone would pass.
    QTest::newRow("days, Tab") << 3 << "mo" << "tab";
  }
  void ARefusedCellKeepsItsTextAndTheCursor() {
    QFETCH(int, Column);
    QFETCH(QString, Typed);
    QFETCH(QString, Leave);
    const QStringList Before = Stored();
    Grid->setFocus();
    Grid->setCurrentIndex(Table->index(0, Column));
    QTest::keyClick(Grid, Qt::Key_F2);
    // F2 opens the cell's editor, which takes the focus, so the focus widget is the editor.
    QWidget* Editor = QApplication::focusWidget();
    // Selects the old text so that the typed text replaces it.
    QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Editor, Typed);
    if (Leave == "enter") QTest::keyClick(Editor, Qt::Key_Return);
    if (Leave == "tab") QTest::keyClick(Editor, Qt::Key_Tab);
    if (Leave == "click") QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Table->index(1, 0)).center());
    // Keeps the event loop running until the report has come, as it need not be there when the key
    // or click returns.
    QTRY_COMPARE(Messages->Shown.size(), 1);
    QVERIFY(Messages->Shown[0].Text.startsWith("'" + Typed + "' is not a valid"));
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(Grid->currentIndex(), Table->index(0, Column));
    // The editor is looked up again, so the test holds whether the grid kept the first one or
    // opened another.
    auto* Open = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(Open != nullptr);
    QCOMPARE(Open->text(), Typed);
    QCOMPARE(Stored(), Before);
    // Put right, the cell is taken and its row stored when left.
    QTest::keyClick(Open, Qt::Key_A, Qt::ControlModifier);
    // 7.05 lies before the 07:30 at B, so the corrected row also passes the check of its times.
    QTest::keyClicks(Open, Column == 3 ? "m" : "7.05");
    QTest::keyClick(Open, Qt::Key_Return);
    LeaveRow(*Grid, Qt::Key_Down);
    QCOMPARE(Stored().at(0),
             Column == 3 ? QString("bus1 07:00:00 07:30:00 m") : QString("bus1 07:05:00 07:30:00 mtwhf"));
    // Still the one report: the correction and the store added none.
    QCOMPARE(Messages->Shown.size(), 1);
  }

  // Escape gives a refused cell up: the cell keeps its old value.
  void EscapeGivesUpARefusedCell() {
    TypeIntoCell(*Grid, 0, 1, "8.5");
    // Waits until the refused cell's editor has the focus, since Escape must go to that editor.
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    LeaveRow(*Grid, Qt::Key_Down);
    QCOMPARE(Stored().at(0), QString("bus1 07:00:00 07:30:00 mtwhf"));
    QCOMPARE(Grid->currentIndex().row(), 1);
  }

  // A run is stored only when its times follow the route; after midnight
  // the times start again.
  void ARunsTimesFollowTheRoute_data() {
    QTest::addColumn<QString>("A");
    QTest::addColumn<QString>("B");
    QTest::addColumn<QString>("Refusal");  // empty: stored
    QTest::newRow("forwards") << "10.12" << "12.05" << "";
    QTest::newRow("same minute") << "10.12" << "10.12" << "";
    QTest::newRow("backwards") << "12.05" << "10.12"
                               << "The run's times go backwards: 12.05 at A, then 10.12 at B. The times must "
                                  "follow the route; a time after midnight is the next day's, as 23.50 then 00.10";
    QTest::newRow("across midnight") << "23.50" << "00.10" << "";
    // A step back counts as passing midnight when the next day's time is less than 12 hours away:
    // 18.01 to 06.00 is 11 h 59 min and is stored, 18.00 to 06.00 is exactly 12 h and is refused.
    // By the same rule 12.05 to 10.12 would be 22 h 7 min, so it runs backwards.
    QTest::newRow("overnight, 11 h 59 min") << "18.01" << "06.00" << "";
    QTest::newRow("overnight, 12 h") << "18.00" << "06.00" << "The run's times go backwards: 18.00 at A, then 06.00 at B";
  }
  void ARunsTimesFollowTheRoute() {
    QFETCH(QString, A);
    QFETCH(QString, B);
    QFETCH(QString, Refusal);
    // With A at 10.12 and B still at 07:30 the row is out of order for a moment; that passes
    // without a report because the times are checked when the row is left, not cell by cell.
    TypeIntoCell(*Grid, 0, 1, A);
    TypeIntoCell(*Grid, 0, 2, B);
    LeaveRow(*Grid, Qt::Key_Down);
    if (Refusal.isEmpty()) {
      // Sections 1 and 2 of the stored row are the times at A and B.
      QCOMPARE(Stored().at(0).section(' ', 1, 2),
               QString(StoredCellValue(TCellKind::Time, A).toString() + ' ' + StoredCellValue(TCellKind::Time, B).toString()));
      QVERIFY(Messages->Shown.isEmpty());
      return;
    }
    QTRY_COMPARE(Messages->Shown.size(), 1);
    QVERIFY2(Messages->Shown[0].Text.startsWith(Refusal), qPrintable(Messages->Shown[0].Text));
    QCOMPARE(Stored().at(0), QString("bus1 07:00:00 07:30:00 mtwhf"));
    QCOMPARE(Grid->currentIndex().row(), 0);
    QVERIFY(Table->isDirty());
    // The same refusal reaches a direct caller as an exception, while the key press above showed
    // it as a message. Either way the change stays pending and the database untouched.
    QVERIFY_THROWS_EXCEPTION(quillet::EConvertError, StorePendingChange(*Table));
    QCOMPARE(Stored().at(0), QString("bus1 07:00:00 07:30:00 mtwhf"));
  }

  // The vehicle is already taken into the model here, so Escape in the reopened editor has to drop
  // the row's pending change and not just the text being typed.
  void EscapeDiscardsThePendingChange() {
    TypeIntoCell(*Grid, 0, 0, "tram");
    QTest::keyClick(Grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!Table->isDirty());
    QTest::keyClick(Grid, Qt::Key_Down);
    QCOMPARE(Stored().at(0), QString("bus1 07:00:00 07:30:00 mtwhf"));
  }

  // Escape while a cell is being typed gives up the row's change: a new run
  // goes away unstored, an existing run keeps what it held.
  void EscapeWhileTypingGivesUpTheRow_data() {
    QTest::addColumn<int>("Row");
    QTest::newRow("existing run") << 0;
    // Row 2 is one past the two stored runs, so typing there makes a new one.
    QTest::newRow("new run") << 2;
  }
  void EscapeWhileTypingGivesUpTheRow() {
    QFETCH(int, Row);
    const QStringList Before = Stored();
    TypeIntoCell(*Grid, Row, 0, "tram");
    Grid->setCurrentIndex(Table->index(Row, 1));
    QTest::keyClick(Grid, Qt::Key_F2);
    QWidget* Editor = QApplication::focusWidget();
    // Makes sure that a cell editor has opened; otherwise the keys would go to the grid itself.
    QVERIFY(Editor != Grid);
    QTest::keyClicks(Editor, "8.1");
    QTest::keyClick(Editor, Qt::Key_Escape);
    // Lets work that Escape has queued finish before the row is checked.
    QCoreApplication::processEvents();
    QCOMPARE(Stored(), Before);
    QVERIFY(!Table->isDirty());
    // Two rows in both cases: the new run has left the model too, not just stayed out of the
    // database.
    QCOMPARE(Table->rowCount(), 2);
    // Leaving the row afterwards must not bring the dropped change back.
    LeaveRow(*Grid, Qt::Key_Up);
    QCOMPARE(Stored(), Before);
    QVERIFY(Messages->Shown.isEmpty());
  }

  // Down on the last row opens an empty run, and Up from it, with nothing typed, takes it away
  // again. Once cells are typed, the same Up stores it.
  void ANewRunIsStoredOnlyWhenTyped() {
    Grid->setCurrentIndex(Table->index(1, 0));
    QTest::keyClick(Grid, Qt::Key_Down);
    QCOMPARE(Table->rowCount(), 3);
    QCOMPARE(Grid->currentIndex().row(), 2);
    QTest::keyClick(Grid, Qt::Key_Up);
    QCOMPARE(Table->rowCount(), 2);
    QCOMPARE(Stored().size(), 2);
    QTest::keyClick(Grid, Qt::Key_Insert);
    TypeIntoCell(*Grid, 2, 0, "bus3");
    TypeIntoCell(*Grid, 2, 1, "11.00");
    QTest::keyClick(Grid, Qt::Key_Up);
    // Cells that were never typed are stored as NULL, not as empty text.
    QCOMPARE(Stored().at(2), QString("bus3 11:00:00 null null"));
  }

  void AnEmptyTableTakesItsFirstRunWithDown() {
    Exec("DELETE FROM North");
    // Exec deletes behind the model's back, so the model has to read the table again.
    QVERIFY(Table->select());
    // With no rows and no change, storing does nothing and raises nothing.
    StorePendingChange(*Table);
    QCOMPARE(Stored(), QStringList());
    QTest::keyClick(Grid, Qt::Key_Down);
    QCOMPARE(Table->rowCount(), 1);
    TypeIntoCell(*Grid, 0, 2, "6.15");
    StorePendingChange(*Table);
    QCOMPARE(Stored(), QStringList({"null null 06:15:00 null"}));
  }

  void CtrlDeleteRemovesTheRunWhenConfirmed_data() {
    QTest::addColumn<bool>("Yes");
    QTest::addColumn<QStringList>("Left");
    QTest::newRow("yes") << true << QStringList({"bus2 09:00:00 09:30:00 "});
    QTest::newRow("no") << false << QStringList({"bus1 07:00:00 07:30:00 mtwhf", "bus2 09:00:00 09:30:00 "});
  }
  void CtrlDeleteRemovesTheRunWhenConfirmed() {
    QFETCH(bool, Yes);
    // The answer is set beforehand, because the question comes up while the key press is being
    // handled.
    Messages->Answer(Yes ? TModalResult::mrYes : TModalResult::mrNo);
    Grid->setCurrentIndex(Table->index(0, 0));
    QTest::keyClick(Grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Messages->Texts(), QStringList({"Delete record?\n\nRun bus1: A 07.00 to B 07.30"}));
    QCOMPARE(Messages->Shown[0].Kind, TMsgDlgType::mtConfirmation);
    // No is the default, so a stray Enter does not delete a run.
    QCOMPARE(Messages->Shown[0].DefaultButton, TMsgDlgBtn::mbNo);
    QTEST(Stored(), "Left");
    // QSqlTableModel keeps a deleted row as a blank one until it is selected again, so the row
    // count shows that the grid has caught up with the database.
    QCOMPARE(Table->rowCount(), Stored().size());
  }

  // The question names the run it would delete: its vehicle (or its row)
  // and its first and last time.
  void DeleteRecordNamesTheRun_data() {
    QTest::addColumn<int>("Row");
    QTest::addColumn<QString>("Vehicle");
    QTest::addColumn<QString>("A");
    QTest::addColumn<QString>("Named");
    QTest::newRow("both times") << 1 << "bus2" << "9.00" << "Run bus2: A 09.00 to B 09.30";
    // With A empty, the one time left is named alone, without "to".
    QTest::newRow("one time") << 1 << "bus2" << "" << "Run bus2: B 09.30";
    // The row is counted from 1 for the user, so model row 1 is named as row 2.
    QTest::newRow("no vehicle") << 1 << "" << "9.00" << "The run in row 2: A 09.00 to B 09.30";
  }
  void DeleteRecordNamesTheRun() {
    QFETCH(int, Row);
    QFETCH(QString, Vehicle);
    QFETCH(QString, A);
    QFETCH(QString, Named);
    // These edits are not stored yet: the question must name the run as the grid shows it, so the
    // typed 9.00 appears as 09.00.
    TypeIntoCell(*Grid, Row, 0, Vehicle);
    TypeIntoCell(*Grid, Row, 1, A);
    Messages->Answer(TModalResult::mrNo);
    Grid->setCurrentIndex(Table->index(Row, 0));
    QTest::keyClick(Grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Messages->Texts(), QStringList({"Delete record?\n\n" + Named}));
  }

  // The buttons and the context menu do what Insert and Ctrl+Delete do.
  void AddRunAndDeleteRun_data() {
    QTest::addColumn<bool>("ByMenu");
    QTest::newRow("buttons") << false;
    QTest::newRow("context menu") << true;
  }
  void AddRunAndDeleteRun() {
    QFETCH(bool, ByMenu);
    TRunButtons Buttons(Grid, nullptr);
    QCOMPARE(Buttons.AddRunButton->text(), QString("Add Run"));
    QCOMPARE(Buttons.DeleteRunButton->text(), QString("Delete Run"));
    Grid->setCurrentIndex(Table->index(0, 0));
    if (ByMenu)
      ChooseFromContextMenu(Table->index(0, 0), "Add Run");
    else
      QTest::mouseClick(Buttons.AddRunButton, Qt::LeftButton);
    QCOMPARE(Table->rowCount(), 3);
    // The cursor moves from row 0 to the new run at the end, ready for typing.
    QCOMPARE(Grid->currentIndex().row(), 2);
    TypeIntoCell(*Grid, 2, 0, "bus3");
    TypeIntoCell(*Grid, 2, 1, "11.00");
    LeaveRow(*Grid, Qt::Key_Up);
    QCOMPARE(Stored().size(), 3);
    QCOMPARE(Stored()[2], QString("bus3 11:00:00 null null"));
    Messages->Answer(TModalResult::mrYes);
    if (ByMenu) {
      // Row 0 is not made current first, so the run to delete must come from the cell under the
      // menu. The button has no such cell and goes by the current one, which the other branch
      // sets.
      ChooseFromContextMenu(Table->index(0, 1), "Delete Run");
    } else {
      Grid->setCurrentIndex(Table->index(0, 1));
      QTest::mouseClick(Buttons.DeleteRunButton, Qt::LeftButton);
    }
    // The only message of the whole test: adding and storing the run asked and reported nothing.
    QCOMPARE(Messages->Texts(), QStringList({"Delete record?\n\nRun bus1: A 07.00 to B 07.30"}));
    QCOMPARE(Stored(), QStringList({"bus2 09:00:00 09:30:00 ", "bus3 11:00:00 null null"}));
  }

  // Times show as they are typed, whatever form the table holds them in;
  // the cell's editor starts with that text.
  void TimesShowAsTyped_data() {
    // SQLite does not enforce the TIME type, so the column can hold each of these texts as
    // written.
    QTest::addColumn<QString>("Stored");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("canonical") << "08:30:00" << "08.30";
    QTest::newRow("written elsewhere") << "8:30" << "08.30";
    // Seconds show when they are not zero: 08:30:15 gives 08.30.15, but 08:30:00 gives 08.30.
    QTest::newRow("with seconds") << "08:30:15" << "08.30.15";
    QTest::newRow("unreadable") << "soon" << "soon";
  }
  void TimesShowAsTyped() {
    QFETCH(QString, Stored);
    QFETCH(QString, Shown);
    // Written straight to the table, past the cell rules, which would refuse a text such as
    // "soon".
    Exec("UPDATE North SET A = '" + Stored + "' WHERE VEHICLE = 'bus1'");
    QVERIFY(Table->select());
    const QModelIndex Cell = Table->index(0, 1);
    QCOMPARE(TextShown(Cell), Shown);
    Grid->setCurrentIndex(Cell);
    Grid->edit(Cell);
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(Editor != nullptr);
    QCOMPARE(Editor->text(), Shown);
    QCOMPARE(TextShown(Table->index(0, 0)), QString("bus1"));  // other columns as stored
  }

  // Dropping the table makes the pending write fail. A direct call raises the error and the Down
  // key shows it as a message; both times the change stays in the model, so it is not lost.
  void AFailedStoreRaisesAndKeepsTheChange() {
    TypeIntoCell(*Grid, 0, 0, "tram");
    Exec("DROP TABLE North");
    QVERIFY_THROWS_EXCEPTION(quillet::Exception, StorePendingChange(*Table));
    QVERIFY(Table->isDirty());
    QTest::keyClick(Grid, Qt::Key_Down);
    QTRY_COMPARE(Messages->Shown.size(), 1);
    QVERIFY(Table->isDirty());
  }
};

}  // namespace varnak

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
VARNAK_UI_TEST_MAIN(varnak::TimetableGridTest)
#include "TimetableGrid_test.moc"
