/*
 * Puts questions to the search window on a small network and compares the listed legs, the summary
 * line, the opened URL and the messages with the answer worked out by hand. Most tests build a
 * TSearchFixture, fill the fields through its Ask or Search and read the answer back through its
 * Rows. Messages and opened URLs are recorded by the fixture, so a test can also show that nothing
 * was said or opened. Towns have two forms: the text a user types and sees, such as "B&Co #2", and
 * the column name "B&Co_#2" that SelectTown, the tables and the URL use.
 */
#include "planner/ui/Search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QSqlTableModel>
#include <functional>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

#include "UiTestSupport.h"
#include "planner/data/DataMod.h"
#include "planner/data/Schema.h"
#include "planner/data/Settings.h"
#include "platform/Exception.h"
#include "planner/ui/MaskEdit.h"
#include "planner/ui/TownComboBox.h"

namespace varnak {
namespace {

// A small network:
//   North  Alpha 08:00/09:00/10:00 -> Bravo +20 -> Charlie +45 (N1 weekdays,
//          N2 weekend, N3 every day)
//   East   Bravo 08:30 (E1 weekdays), 10:30 (E2 every day) -> Delta +20
//   Odd    Saint+Ives 09:00 -> B&Co #2 09:10 (every day)
//   Lone   Echo -> Foxtrot, joined to nothing else
struct TSearchFixture {
  // The order of the members matters: DataModule is built from Folder and Questions, and Form from
  // DataModule. They are destroyed in reverse, so the window goes before the data it shows.
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  TRecordingShell Shell;
  TMessageQuestions Questions;
  TRoutesDataModule DataModule{Folder.Path("Varnak.ini"), Questions, TSettingsWrite::Never};
  TSearchForm Form{DataModule};

  // The folder must be set before CreateDatabase, which makes the database there, and both must
  // come before the routes are added.
  TSearchFixture() {
    Folder.MakeFolder("db");
    DataModule.SetDatabaseDir("db");
    DataModule.CreateDatabase();
    // A run lists the vehicle, one time for each town in route order, the letters of its days and
    // a last empty field. Blank days mean that it runs daily.
    AddRoute("North", {"Alpha", "Bravo", "Charlie"},
             {"'N1', '08:00:00', '08:20:00', '08:45:00', 'mtwhf', ''",
              "'N2', '09:00:00', '09:20:00', '09:45:00', 'su', ''",
              "'N3', '10:00:00', '10:20:00', '10:45:00', '', ''"});
    // E1 leaves Bravo ten minutes after N1 arrives there at 08:20, which gives the tests a change
    // of vehicle with a known wait.
    AddRoute("East", {"Bravo", "Delta"},
             {"'E1', '08:30:00', '08:50:00', 'mtwhf', ''", "'E2', '10:30:00', '10:50:00', '', ''"});
    // The plus sign, ampersand, blank and number sign in these names all have a meaning in a URL
    // or need encoding there, which BrowserUrl relies on.
    AddRoute("Odd", {"Saint+Ives", "B&Co #2"}, {"'O1', '09:00:00', '09:10:00', '', ''"});
    AddRoute("Lone", {"Echo", "Foxtrot"}, {"'L1', '09:00:00', '09:10:00', '', ''"});
  }

  // Creates the route's table, then inserts its runs. The values go in by position and as SQL
  // text, so a run must bring its own quotes and as many values as the table has columns. With no
  // runs the route's towns still exist, as TownsInTheLocalesOrder needs.
  void AddRoute(const QString& Name, const QStringList& Towns, const QStringList& Runs) {
    DataModule.CreateTable(Name, Towns);
    for (const QString& Run : Runs) {
      QSqlQuery Query(DataModule.Database());
      // A failing check returns from this helper only; the test that called it carries on and is
      // marked as failed.
      QVERIFY2(Query.exec(QString("insert into \"%1\" values (%2)").arg(Name, Run)), qPrintable(Run));
    }
  }

  // Shows the form, chooses the towns (by column name; empty: none) and the
  // weekday, and types Time.
  void Ask(const QString& From, const QString& To, const QString& Time, const QString& Day = QString()) {
    // Showing a hidden form refills the town lists without a choice, so the towns must be chosen
    // afterwards. On a form already visible nothing is refilled and the choices below replace the
    // old ones.
    ShowModeless(&Form);
    Choose(Form.DepartureComboBox, From);
    Choose(Form.ArrivalComboBox, To);
    Choose(Form.Combobox, Day);
    Form.HourEdit->clear();
    Form.HourEdit->setFocus();
    // The separator may be typed or left out: "0830" and "08.30" both fill the field, and "9.30"
    // gives a single hour digit.
    QTest::keyClicks(Form.HourEdit, Time);
  }
  // Ask, then press Submit.
  void Search(const QString& From, const QString& To, const QString& Time, const QString& Day = QString()) {
    // Ask has filled the fields from scratch, so a second Search on the same form does not inherit
    // anything from the first question.
    Ask(From, To, Time, Day);
    QTest::mouseClick(Form.SubmitButton, Qt::LeftButton);
  }

  // The towns that the field's popup offers, in its order.
  static QStringList PopupTowns(const TTownComboBox* Box) {
    // The popup has its own model, narrowed to what was typed, while the box's own list keeps its
    // towns.
    const QAbstractItemModel* Offered = Box->completer()->popup()->model();
    QStringList Towns;
    for (int Row = 0; Row < Offered->rowCount(); ++Row) Towns.append(Offered->index(Row, 0).data().toString());
    return Towns;
  }

  // This overload is taken for the town fields and expects the column name, "Port_Ellin" and not
  // "Port Ellin". Reading the choice back catches a town that is not in the list; an empty name
  // must leave none chosen.
  static void Choose(TTownComboBox* Box, const QString& Column) {
    Box->SelectTown(Column);
    QCOMPARE(Box->SelectedTown(), Column);
  }
  static void Choose(QComboBox* Box, const QString& Text) {
    // An empty Text takes the blank entry where the list has one, as the weekday list does;
    // otherwise the index is -1 and nothing is chosen. A missing text that is not empty fails on
    // the next line.
    const int Index = Text.isEmpty() && Box->findText(Text) < 0 ? -1 : Box->findText(Text);
    QVERIFY2(Text.isEmpty() || Index >= 0, qPrintable(Text));
    Box->setCurrentIndex(Index);
  }

  // The result rows, each as its five texts joined by "|".
  QStringList Rows() const {
    // A leg reads "N2|Alpha|09.00|Charlie|09.45": the vehicle, then the town and time of
    // departure, then those of arrival.
    QStringList Result;
    for (int Row = 0; Row < Form.ListView->topLevelItemCount(); ++Row) {
      QStringList Texts;
      for (int Column = 0; Column < 5; ++Column) Texts.append(Form.ListView->topLevelItem(Row)->text(Column));
      Result.append(Texts.join(u'|'));
    }
    return Result;
  }
};

QStringList Items(const QComboBox* Box) {
  QStringList Result;
  for (int I = 0; I < Box->count(); ++I) Result.append(Box->itemText(I));
  return Result;
}

}  // namespace

// The class has no fields, and the tests that need a window build their own fixture, so they can
// run alone or in another order.
class TSearchFormTest : public QObject {
  Q_OBJECT

private slots:
  // The URL's database parameter names the open database's folder.
  void QueryURLFollowsTheDatabase_data() {
    QTest::addColumn<QString>("URL");
    QTest::addColumn<QString>("Folder");
    QTest::addColumn<QString>("Result");
    // Only the value of the parameter becomes the folder's last part; the backslashes of the
    // address stay as they are.
    QTest::newRow("default") << DefaultQueryURL << "/data/other"
                             << R"(http:\\localhost:8080\scripts\cadencia.exe?database=other)";
    QTest::newRow("among others") << "http://h/q?x=1&Database=velmont&y=2" << "/data/lines 2027"
                                  << "http://h/q?x=1&Database=lines%202027&y=2";
    // A parameter without a value still counts and receives the folder's name.
    QTest::newRow("empty value") << "http://h/q?database=" << "/d/a" << "http://h/q?database=a";
    // "db" is another parameter, so the URL stays as it was and no database parameter is added.
    QTest::newRow("no such parameter") << "http://h/q?db=velmont" << "/d/a" << "http://h/q?db=velmont";
    // The text stands in the path, with no question mark before it, so it is no parameter and is
    // left alone.
    QTest::newRow("only in the path") << "http://h/database=x/q" << "/d/a" << "http://h/database=x/q";
  }
  void QueryURLFollowsTheDatabase() {
    QFETCH(QString, URL);
    QFETCH(QString, Folder);
    QTEST(QueryURLFor(URL, Folder), "Result");
  }

  void Layout() {
    TSearchFixture F;
    TSearchForm& Form = F.Form;
    QCOMPARE(Form.windowTitle(), QString("Find Route"));
    QCOMPARE(Form.DepartureLabel->text(), QString("Enter Departure Location"));
    QCOMPARE(Form.ArrivalLabel->text(), QString("Enter Arrival Location"));
    QCOMPARE(Form.DepartureTimeLabel->text(), QString("Departure Time"));
    QCOMPARE(Form.Label1->text(), QString("URL"));
    QCOMPARE(Form.SubmitButton->text(), QString("Submit"));
    QCOMPARE(Form.ExitButton->text(), QString("Exit"));
    QCOMPARE(Form.BrowserCheckBox->text(), QString("Launch Browser"));
    QVERIFY(!Form.BrowserCheckBox->isChecked());
    // An empty time field is not an empty text: it shows two blanks, the point and two blanks.
    QCOMPARE(Form.HourEdit->EditText(), QString("  .  "));
    // The blank first entry stands for any day. Other tests rely on the positions, such as 0 for
    // the blank and 3 for Wednesday.
    QCOMPARE(Items(Form.Combobox),
             QStringList({"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
    QCOMPARE(Form.SwapTownsButton->text(), QString("Swap"));
    // Being the default button is what lets Enter in another field of the window press Submit.
    QVERIFY(Form.SubmitButton->isDefault());
    const QStringList Captions{"Vehicles", "Departure Node", "Departure Time", "Arrival Node",
                               "Arrival Time"};
    QCOMPARE(Form.ListView->columnCount(), 5);
    for (int Column = 0; Column < 5; ++Column)
      QCOMPARE(Form.ListView->headerItem()->text(Column), Captions[Column]);
    // The rows are the legs in travel order, which sorting by a column could break up.
    QVERIFY(!Form.ListView->isSortingEnabled());
    QCOMPARE(Form.size(), QSize(765, 608));
    // The keyboard order.
    const QList<QWidget*> Order{Form.HourEdit,        Form.Combobox,          Form.URLEdit,
                                Form.SubmitButton,    Form.DepartureComboBox, Form.ArrivalComboBox,
                                Form.BrowserCheckBox, Form.ExitButton,        Form.SwapTownsButton};
    // Compares each widget with the one after it, so the loop stops one short of the end and the
    // last is checked only as a successor.
    for (int I = 0; I + 1 < Order.size(); ++I) {
      QWidget* Next = Order[I]->nextInFocusChain();
      // The field inside an editable list belongs to the list.
      while (Next->focusPolicy() == Qt::NoFocus || Order[I]->isAncestorOf(Next)) Next = Next->nextInFocusChain();
      QCOMPARE(Next, Order[I + 1]);
    }
  }

  // At the window's size and when it is widened, all five columns are in
  // view: no column hides behind a horizontal scroll bar, each is as wide
  // as its caption and the room left is shared equally.
  void ColumnsFitTheWindow_data() {
    QTest::addColumn<int>("Width");
    QTest::newRow("as created") << 765;
    QTest::newRow("widened") << 1200;
  }
  void ColumnsFitTheWindow() {
    QFETCH(int, Width);
    TSearchFixture F;
    F.Form.resize(Width, F.Form.height());
    ShowModeless(&F.Form);
    QVERIFY(QTest::qWaitForWindowExposed(&F.Form));
    const QTreeWidget* List = F.Form.ListView;
    // The widths may settle only after some events, so the comparison is retried for a while.
    // Equal lengths mean that the columns fill the list with neither a gap nor an overhang.
    QTRY_COMPARE(List->header()->length(), List->viewport()->width());
    QVERIFY(!List->horizontalScrollBar()->isVisible());
    // The size hint of a header section is the room its caption needs.
    for (int Column = 0; Column < 5; ++Column)
      QVERIFY2(List->columnWidth(Column) >= List->header()->sectionSizeHint(Column),
               qPrintable(QString::number(Column)));
  }

  // Long vehicle names are shown whole, the other columns giving up room,
  // as long as the window holds them; a narrow window shares what it has.
  void ColumnsFitTheirTexts_data() {
    QTest::addColumn<int>("Width");
    QTest::addColumn<bool>("Whole");
    // The second value tells whether the texts must be shown whole: they must at 765 pixels, while
    // at 420 the columns need only fit the window.
    QTest::newRow("as created") << 765 << true;
    QTest::newRow("narrow") << 420 << false;
  }
  void ColumnsFitTheirTexts() {
    QFETCH(int, Width);
    QFETCH(bool, Whole);
    TSearchFixture F;
    // After 08.30 the run N2 leaves Alpha at 09.00. Delta is then reached by East at 10.50 or by
    // Link at 10.55; both meet Rail at 11.00, so the answer has three legs whichever way is taken.
    F.AddRoute("Rail", {"Delta", "Echo"},
               {"'Long Island Rail Road 8:12 to Babylon', '11:00:00', '11:20:00', '', ''"});
    F.AddRoute("Link", {"Charlie", "Delta"}, {"'Bx12-SBS to Pelham Bay Park 10:47', '10:47:00', '10:55:00', '', ''"});
    F.Form.resize(Width, F.Form.height());
    F.Ask("Alpha", "Echo", "08.30");
    QCoreApplication::processEvents();
    QTest::mouseClick(F.Form.SubmitButton, Qt::LeftButton);
    QCOMPARE(F.Messages.Texts(), QStringList());
    const QTreeWidget* List = F.Form.ListView;
    // Lets pending layout work finish, since the widths are compared at once here and not retried.
    QCoreApplication::processEvents();
    QCOMPARE(List->topLevelItemCount(), 3);
    QCOMPARE(List->header()->length(), List->viewport()->width());
    QVERIFY(!List->horizontalScrollBar()->isVisible());
    // A narrow window cannot hold the long names, so only the fit to the window is asked of it.
    if (!Whole) return;
    const QFontMetrics Metrics(List->font());
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row)
      for (int Column = 0; Column < 5; ++Column) {
        const QString Text = List->topLevelItem(Row)->text(Column);
        // The text needs a little more than its bare width in the cell, hence the 6 pixels added
        // before comparing.
        QVERIFY2(Metrics.horizontalAdvance(Text) + 6 <= List->columnWidth(Column), qPrintable(Text));
      }
  }

  // The time field shows all five places of a full time in its font: with
  // the cursor behind the last place nothing has scrolled out on the left.
  // In the window's own font and in fonts set later, larger or wider.
  void TimeFieldShowsTheWholeTime_data() {
    QTest::addColumn<int>("Pixels");
    QTest::addColumn<QString>("Family");
    // A size of 0 keeps the window's own font, and an empty family changes the size alone.
    QTest::newRow("as designed") << 0 << QString();
    QTest::newRow("large") << 28 << QString();
    QTest::newRow("very large") << 48 << QString();
    QTest::newRow("monospace") << 20 << QString("Monospace");
    QTest::newRow("serif") << 24 << QString("Serif");
  }
  void TimeFieldShowsTheWholeTime() {
    QFETCH(int, Pixels);
    QFETCH(QString, Family);
    TSearchFixture F;
    ShowModeless(&F.Form);
    QVERIFY(QTest::qWaitForWindowExposed(&F.Form));
    TMaskEdit* Edit = F.Form.HourEdit;
    if (Pixels > 0) {
      QFont Font = Edit->font();
      Font.setPixelSize(Pixels);
      if (!Family.isEmpty()) Font.setFamily(Family);
      Edit->setFont(Font);
    }
    // Setting a font must also have widened the field; a width kept from the old font would fall
    // below the new minimum.
    QVERIFY(Edit->width() >= Edit->minimumSizeHint().width());
    Edit->setFocus();
    QTest::keyClicks(Edit, "2058");
    // The field scrolls its text when it paints.
    auto CursorLeft = [Edit] {
      // Painting at once brings the scroll position up to date, so the cursor's place read next is
      // the one on screen.
      Edit->repaint();
      return Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    Edit->home(false);
    const int AtFirstPlace = CursorLeft();
    Edit->end(false);
    // The cursor moves by the full width of "20.58" only when the text has not scrolled. Had the
    // first digits slid out on the left, the last place would lie nearer to where the first was
    // seen.
    QCOMPARE(CursorLeft() - AtFirstPlace, Edit->fontMetrics().horizontalAdvance(QStringLiteral("20.58")));
  }

  // A show that fails (here: the folder holds no database any more) leaves
  // no towns of the earlier database to choose from.
  void FailedShowLeavesNoTowns() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    // The four routes name nine stops, but Bravo lies on both North and East, so there are eight
    // towns.
    QCOMPARE(F.Form.DepartureComboBox->count(), 8);
    F.Form.close();
    // The folder exists but is empty, so it is the opening of the database that fails and not the
    // folder.
    F.Folder.MakeFolder("nodb");
    F.DataModule.SetDatabaseDir("nodb");
    ShowModeless(&F.Form);
    QCOMPARE(F.Messages.Texts().size(), 1);
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(F.Form.DepartureComboBox->count(), 0);
    QCOMPARE(F.Form.ArrivalComboBox->count(), 0);
    // The time is valid, so the search gets past that check and stops at the missing towns.
    F.Form.HourEdit->setFocus();
    QTest::keyClicks(F.Form.HourEdit, "0830");
    QTest::mouseClick(F.Form.SubmitButton, Qt::LeftButton);
    // The list already holds the error from the failed show, so the last message is the one to
    // look at.
    QCOMPARE(F.Messages.Texts().last(), QString("Uncomplete data"));
  }

  void ShowFillsTheTownListsOnce() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    // The field shows the stored URL with its database parameter set to the open folder.
    QCOMPARE(F.Form.URLEdit->text(), QueryURLFor(F.DataModule.GetQueryURL(), F.DataModule.GetDatabaseDir()));
    const QStringList Towns = Items(F.Form.DepartureComboBox);
    // As typed, in the locale's order.
    QCOMPARE(Towns, QStringList({"Alpha", "B&Co #2", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Saint+Ives"}));
    // Both lists offer the same towns in the same order, and neither starts with one chosen.
    QCOMPARE(Items(F.Form.ArrivalComboBox), Towns);
    QCOMPARE(F.Form.DepartureComboBox->currentIndex(), -1);
    QCOMPARE(F.Form.ArrivalComboBox->currentIndex(), -1);
    // Shown again while visible: only brought to the front, nothing refilled.
    F.Form.DepartureComboBox->SelectTown("Bravo");
    // Refilling would drop the choice of Bravo, so finding it still chosen shows that the lists
    // were left alone.
    ShowModeless(&F.Form);
    QCOMPARE(F.Form.DepartureComboBox->SelectedTown(), QString("Bravo"));
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  void ChecksInOrder_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("Message");
    // Both the time and the towns are wrong here, and only the time is reported: it is checked
    // first.
    QTest::newRow("hour above 23, no towns") << ""
                                             << ""
                                             << "2500"
                                             << "Invalid Time";
    // The text fills the field as 12.60; the hour is good, so this row fails by its minutes alone.
    QTest::newRow("minutes above 59") << "Alpha"
                                      << "Charlie"
                                      << "1260"
                                      << "Invalid Time";
    // Midnight has to be asked for as 00.00, for 23 is the highest hour taken.
    QTest::newRow("hour 24") << "Alpha"
                             << "Charlie"
                             << "2400"
                             << "Invalid Time";
    // One minute digit: 08.03 or 08.30? Refused, as in the grids and on the
    // command line.
    QTest::newRow("one minute digit") << "Alpha"
                                      << "Charlie"
                                      << "8.3"
                                      << "Invalid Time";
    QTest::newRow("empty time") << "Alpha"
                                << "Charlie"
                                << ""
                                << "Invalid Time";
    // Blank minutes are not taken as zero, so 08 does not mean 08.00.
    QTest::newRow("no minutes") << "Alpha"
                                << "Charlie"
                                << "08"
                                << "Invalid Time";
    QTest::newRow("empty time, no towns") << ""
                                          << ""
                                          << ""
                                          << "Invalid Time";
    // With a good time the check of the towns is reached, and one missing town is enough to stop
    // the search.
    QTest::newRow("no arrival") << "Alpha"
                                << ""
                                << "0830"
                                << "Uncomplete data";
    QTest::newRow("no departure") << ""
                                  << "Charlie"
                                  << "0830"
                                  << "Uncomplete data";
  }
  void ChecksInOrder() {
    QFETCH(QString, From);
    QFETCH(QString, To);
    QFETCH(QString, Time);
    QFETCH(QString, Message);
    TSearchFixture F;
    // With the browser switched on, an empty list of opened URLs shows that the refused question
    // stopped before that step.
    F.Form.BrowserCheckBox->setChecked(true);
    // A good search comes first so that there is a leg to lose. Its URL is dropped from the
    // record, and whatever is found there later must come from the refused question.
    F.Search("Alpha", "Charlie", "0830");
    QCOMPARE(F.Rows().size(), 1);
    F.Shell.Opened.clear();
    F.Search(From, To, Time);
    // The good search gave no message, so the list holds exactly the one for the refused question.
    QCOMPARE(F.Messages.Texts(), QStringList({Message}));
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(F.Rows(), QStringList());
    QCOMPARE(F.Shell.Opened, QList<QUrl>());
  }

  void LegsPerRow_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("Day");
    QTest::addColumn<QStringList>("Rows");
    // N1 has gone at 08.00. N2 runs only at the weekend but is taken, as without a weekday the
    // days are not looked at.
    QTest::newRow("any day takes the weekend run") << "Alpha"
                                                   << "Charlie"
                                                   << "0830"
                                                   << "" << QStringList{"N2|Alpha|09.00|Charlie|09.45"};
    // The same question on a Wednesday passes over N2 at 09.00 and waits for N3, which runs daily.
    QTest::newRow("Wednesday skips it") << "Alpha"
                                        << "Charlie"
                                        << "0830"
                                        << "Wednesday" << QStringList{"N3|Alpha|10.00|Charlie|10.45"};
    // On a Sunday N2 does run, so the earlier departure is back.
    QTest::newRow("Sunday takes it") << "Alpha"
                                     << "Charlie"
                                     << "0830"
                                     << "Sunday" << QStringList{"N2|Alpha|09.00|Charlie|09.45"};
    // The text is read as 09.30, and the next departure from Alpha is N3 at 10.00.
    QTest::newRow("one hour digit") << "Alpha"
                                    << "Charlie"
                                    << "9.30"
                                    << "Monday" << QStringList{"N3|Alpha|10.00|Charlie|10.45"};
    // N1 goes on to Charlie, but its row ends at Bravo, where the traveller leaves it at 08.20 for
    // E1 at 08.30. A row is a ride in one vehicle and not a stretch between neighbouring towns.
    QTest::newRow("a change of vehicle gives two rows")
        << "Alpha"
        << "Delta"
        << "0750"
        << "Wednesday" << QStringList{"N1|Alpha|08.00|Bravo|08.20", "E1|Bravo|08.30|Delta|08.50"};
  }
  void LegsPerRow() {
    QFETCH(QString, From);
    QFETCH(QString, To);
    QFETCH(QString, Time);
    QFETCH(QString, Day);
    QFETCH(QStringList, Rows);
    TSearchFixture F;
    F.Search(From, To, Time, Day);
    QCOMPARE(F.Messages.Texts(), QStringList());
    QCOMPARE(F.Rows(), Rows);
    // "Launch Browser" is off unless a test checks it, so a plain search opens nothing.
    QCOMPARE(F.Shell.Opened, QList<QUrl>());
  }

  // A route whose table lacks a column is warned of once, by name, and the
  // rest of the network is searched; a route that becomes unreadable while
  // the window is open is warned of at the next search.
  void UnreadableRoutesAreWarnedOfOnce() {
    const QString Lead = "The timetables of these routes could not be read and are left out of the search: ";
    TSearchFixture F;
    QSqlQuery Drop(F.DataModule.Database());
    // The town Delta stays listed for the route while its table has lost the column, which makes
    // the route unreadable.
    QVERIFY(Drop.exec("ALTER TABLE East DROP COLUMN Delta"));
    F.Search("Alpha", "Charlie", "0750", "Wednesday");
    QCOMPARE(F.Messages.Texts(), QStringList({Lead + "East"}));
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtWarning);
    QCOMPARE(F.Rows(), QStringList({"N1|Alpha|08.00|Charlie|08.45"}));
    // The same route is still unreadable, but the number of messages stays at one because it has
    // been named before.
    F.Search("Alpha", "Charlie", "0750", "Wednesday");
    QCOMPARE(F.Messages.Texts().size(), 1);
    // The table is dropped by plain SQL and not through the data module's DropTable, so the search
    // itself has to find out.
    QVERIFY(Drop.exec("DROP TABLE Lone"));
    F.Search("Alpha", "Charlie", "0750", "Wednesday");
    // The second warning names all the routes now left out, East again with Lone, and not just the
    // new one.
    QCOMPARE(F.Messages.Texts(), QStringList({Lead + "East", Lead + "East, Lone"}));
    QCOMPARE(F.Rows(), QStringList({"N1|Alpha|08.00|Charlie|08.45"}));
  }

  void NoConnectionIsToldAsInformation_data() {
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Message");
    // Echo is joined to Foxtrot and nothing else, so no run leads there from Alpha.
    QTest::newRow("unreachable town") << "Echo"
                                      << "No connection found";
    // This case has a message of its own instead of an empty answer or a failed search.
    QTest::newRow("departure is arrival") << "Alpha"
                                          << "Departure and arrival are the same town";
  }
  void NoConnectionIsToldAsInformation() {
    QFETCH(QString, To);
    QFETCH(QString, Message);
    TSearchFixture F;
    // Even with the browser switched on, a question without an answer must not open a page.
    F.Form.BrowserCheckBox->setChecked(true);
    F.Search("Alpha", To, "0830");
    QCOMPARE(F.Messages.Texts(), QStringList({Message}));
    // The question was well formed, so this is told as information and not as an error.
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtInformation);
    QCOMPARE(F.Rows(), QStringList());
    QCOMPARE(F.Shell.Opened, QList<QUrl>());
  }

  void BrowserUrl_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("Day");
    QTest::addColumn<QString>("Url");
    // The address is expected with forward slashes, whereas the default Query URL expected in
    // QueryURLFollowsTheDatabase has backslashes. The database is "db", the fixture's folder.
    const QString Base = "http://localhost:8080/scripts/cadencia.exe?database=db";
    QTest::newRow("plain") << "Alpha"
                           << "Charlie"
                           << "0830"
                           << "Monday"
                           << Base + "&Departure=Alpha&Arrival=Charlie&Hour=08&Minute=30&WeekDay=Monday";
    // The WeekDay parameter is sent even when no day is chosen, with an empty value.
    QTest::newRow("no weekday") << "Alpha"
                                << "Charlie"
                                << "0830"
                                << "" << Base + "&Departure=Alpha&Arrival=Charlie&Hour=08&Minute=30&WeekDay=";
    // The hour is filled up to two digits, so 9.30 is sent as Hour=09.
    QTest::newRow("one hour digit") << "Alpha"
                                    << "Charlie"
                                    << "9.30"
                                    << ""
                                    << Base + "&Departure=Alpha&Arrival=Charlie&Hour=09&Minute=30&WeekDay=";
    // Unencoded, the ampersand would start a new parameter, the number sign would end the query
    // and the plus could be read as a blank. The underscore needs no encoding.
    QTest::newRow("reserved characters encoded")
        << "Saint+Ives"
        << "B&Co_#2"
        << "0830"
        << "Friday" << Base + "&Departure=Saint%2BIves&Arrival=B%26Co_%232&Hour=08&Minute=30&WeekDay=Friday";
  }
  void BrowserUrl() {
    QFETCH(QString, From);
    QFETCH(QString, To);
    QFETCH(QString, Time);
    QFETCH(QString, Day);
    QFETCH(QString, Url);
    TSearchFixture F;
    F.Form.BrowserCheckBox->setChecked(true);
    F.Search(From, To, Time, Day);
    QCOMPARE(F.Messages.Texts(), QStringList());
    QCOMPARE(F.Shell.Opened.size(), 1);
    // The encoded form is compared, since a decoded one would hide whether %2B or a bare plus was
    // sent.
    QCOMPARE(F.Shell.Opened[0].toString(QUrl::FullyEncoded), Url);
    // Each value comes back whole from the query.
    const QUrlQuery Query(F.Shell.Opened[0]);
    QCOMPARE(Query.queryItemValue("Departure", QUrl::FullyDecoded), From);
    QCOMPARE(Query.queryItemValue("Arrival", QUrl::FullyDecoded), To);
  }

  // Closing empties the time and showing again refills the town lists
  // without a choice: the question shown is no longer the one answered, so
  // the answer is gone too.
  void CloseAndShowAgain() {
    TSearchFixture F;
    F.Search("Alpha", "Charlie", "0830", "Sunday");
    QCOMPARE(F.Rows().size(), 1);
    // The edited URL reaches the data module by the closing below, and the next show reads it
    // back.
    F.Form.URLEdit->setText("http://example.org/q?db=x");
    F.Form.close();
    QVERIFY(!F.Form.isVisible());
    QCOMPARE(F.Form.HourEdit->EditText(), QString("  .  "));
    QCOMPARE(F.DataModule.GetQueryURL(), QString("http://example.org/q?db=x"));
    // Added while the window is closed, so Golf can appear only if showing reads the towns again.
    F.AddRoute("West", {"Charlie", "Golf"}, {"'W1', '11:00:00', '11:30:00', '', ''"});
    ShowModeless(&F.Form);
    QCOMPARE(F.Form.URLEdit->text(), QString("http://example.org/q?db=x"));
    QCOMPARE(F.Rows(), QStringList());
    QCOMPARE(F.Form.SummaryLabel->text(), QString());
    QVERIFY(Items(F.Form.DepartureComboBox).contains("Golf"));
    QCOMPARE(F.Form.DepartureComboBox->SelectedTown(), QString());
    // The weekday survives closing, unlike the time and the towns.
    QCOMPARE(F.Form.Combobox->currentText(), QString("Sunday"));
    // The graph was rebuilt too: the new route is searched.
    F.Search("Alpha", "Golf", "0830", "Sunday");
    // N2 reaches Charlie at 09.45 and W1 leaves there at 11.00, so the second leg exists only in a
    // graph loaded after the route was added.
    QCOMPARE(F.Rows(), QStringList({"N2|Alpha|09.00|Charlie|09.45", "W1|Charlie|11.00|Golf|11.30"}));
  }

  void ExitButtonCloses() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    QTest::keyClicks(F.Form.HourEdit, "0830");
    QTest::mouseClick(F.Form.ExitButton, Qt::LeftButton);
    QVERIFY(!F.Form.isVisible());
    // Exit goes the same way as closing the window: the time typed before is gone.
    QCOMPARE(F.Form.HourEdit->EditText(), QString("  .  "));
  }

  // The line below the legs, and the day of a time after the question's
  // day. Night network added to the fixture:
  //   Late     Charlie 11:00 -> Hotel 11:30 (every day)
  //   Morning  Hotel 06:00 -> India 06:30 (every day)
  //   Owl      Delta 23:50 -> Juliet 00:20 (every day)
  //   Market   Alpha 10:00 -> Kilo 10:30 (Wednesdays)
  void SummaryLine_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("Day");
    QTest::addColumn<QStringList>("Rows");
    QTest::addColumn<QString>("Summary");
    QTest::newRow("one leg") << "Alpha"
                             << "Charlie"
                             << "0830"
                             << "" << QStringList{"N2|Alpha|09.00|Charlie|09.45"}
                             << "Alpha 09.00 to Charlie 09.45: 45 min, no changes";
    // From 08.00 to 08.50 is 50 minutes. The one wait is at Bravo, from 08.20 to 08.30.
    QTest::newRow("one change") << "Alpha"
                                << "Delta"
                                << "0750"
                                << "Wednesday"
                                << QStringList{"N1|Alpha|08.00|Bravo|08.20", "E1|Bravo|08.30|Delta|08.50"}
                                << "Alpha 08.00 to Delta 08.50: 50 min, 1 change, longest wait 10 min at Bravo";
    // From 09.00 to 06.30 the next day is 21 h 30 min. The waits are 1 h 15 min at Charlie and,
    // from 11.30 to 06.00, 18 h 30 min at Hotel; only the longer is named. "+1" marks a time on
    // the day after the one asked for.
    QTest::newRow("a wait across the night")
        << "Alpha"
        << "India"
        << "0830"
        << ""
        << QStringList{"N2|Alpha|09.00|Charlie|09.45", "L1|Charlie|11.00|Hotel|11.30",
                       "M1|Hotel|06.00 +1|India|06.30 +1"}
        << "Alpha 09.00 to India 06.30 +1: 21 h 30 min, 2 changes, longest wait 18 h 30 min at Hotel, overnight";
    // With a weekday in the question the later day is named too: a day after Sunday is Monday. N2
    // is taken again, as it runs on Sundays.
    QTest::newRow("later day named with a weekday")
        << "Alpha"
        << "India"
        << "0830"
        << "Sunday"
        << QStringList{"N2|Alpha|09.00|Charlie|09.45", "L1|Charlie|11.00|Hotel|11.30",
                       "M1|Hotel|06.00 +1 Monday|India|06.30 +1 Monday"}
        << "Alpha 09.00 to India 06.30 +1 Monday: 21 h 30 min, 2 changes, longest wait 18 h 30 min at Hotel, "
           "overnight";
    // Only the arrival lies past midnight, so it alone carries "+1 Saturday". The traveller rides
    // through the night hour instead of waiting, and "overnight" does not appear.
    QTest::newRow("a ride through midnight") << "Delta"
                                             << "Juliet"
                                             << "2300"
                                             << "Friday" << QStringList{"O2|Delta|23.50|Juliet|00.20 +1 Saturday"}
                                             << "Delta 23.50 to Juliet 00.20 +1 Saturday: 30 min, no changes";
    // At 23.55 the run of 23.50 has just gone, so the next one is a day later and its arrival,
    // past another midnight, is on day +2. The 30 minutes count from the departure and not from
    // the time asked for.
    QTest::newRow("a departure the next day") << "Delta"
                                              << "Juliet"
                                              << "2355"
                                              << "" << QStringList{"O2|Delta|23.50 +1|Juliet|00.20 +2"}
                                              << "Delta 23.50 +1 to Juliet 00.20 +2: 30 min, no changes";
    // Market runs on Wednesdays only, so Tuesday at 11.00 leads to the next morning. The wait
    // before the first departure is neither in the travel time nor named as a wait.
    QTest::newRow("a wait of more than a day") << "Alpha"
                                               << "Kilo"
                                               << "1100"
                                               << "Tuesday" << QStringList{"K1|Alpha|10.00 +1 Wednesday|Kilo|10.30 +1 Wednesday"}
                                               << "Alpha 10.00 +1 Wednesday to Kilo 10.30 +1 Wednesday: 30 min, no changes";
  }
  void SummaryLine() {
    QFETCH(QString, From);
    QFETCH(QString, To);
    QFETCH(QString, Time);
    QFETCH(QString, Day);
    QFETCH(QStringList, Rows);
    QFETCH(QString, Summary);
    TSearchFixture F;
    // The routes are added before Search shows the form, so the town lists filled then contain
    // them.
    F.AddRoute("Late", {"Charlie", "Hotel"}, {"'L1', '11:00:00', '11:30:00', '', ''"});
    F.AddRoute("Morning", {"Hotel", "India"}, {"'M1', '06:00:00', '06:30:00', '', ''"});
    // An arrival earlier in the day than the departure means that the run passes midnight: 23.50
    // to 00.20 is 30 minutes.
    F.AddRoute("Owl", {"Delta", "Juliet"}, {"'O2', '23:50:00', '00:20:00', '', ''"});
    F.AddRoute("Market", {"Alpha", "Kilo"}, {"'K1', '10:00:00', '10:30:00', 'w', ''"});
    F.Search(From, To, Time, Day);
    QCOMPARE(F.Messages.Texts(), QStringList());
    QCOMPARE(F.Rows(), Rows);
    QCOMPARE(F.Form.SummaryLabel->text(), Summary);
    QVERIFY(F.Form.SummaryLabel->isVisible());
    QVERIFY(F.Form.SummaryLabel->y() > F.Form.ListView->y());
  }

  // Town names show as they were typed in the lists, the rows and the
  // summary; the URL carries the names the timetables know.
  void TownsAsTyped() {
    TSearchFixture F;
    F.AddRoute("Coast", {"Port Ellin", "Saint Mary"}, {"'C1', '09:00:00', '09:30:00', '', ''"});
    F.Form.BrowserCheckBox->setChecked(true);
    // The towns are chosen by column name, with underscores, although the route was created from
    // names with blanks.
    F.Search("Port_Ellin", "Saint_Mary", "0830");
    QCOMPARE(F.Rows(), QStringList({"C1|Port Ellin|09.00|Saint Mary|09.30"}));
    QCOMPARE(F.Form.SummaryLabel->text(), QString("Port Ellin 09.00 to Saint Mary 09.30: 30 min, no changes"));
    QVERIFY(Items(F.Form.DepartureComboBox).contains("Port Ellin"));
    // The field shows the name with its blank, while the URL checked below carries the underscore.
    QCOMPARE(F.Form.DepartureComboBox->currentText(), QString("Port Ellin"));
    QCOMPARE(F.Shell.Opened.size(), 1);
    QCOMPARE(QUrlQuery(F.Shell.Opened[0]).queryItemValue("Departure"), QString("Port_Ellin"));
  }

  // Sorted by the locale's rules, not by character codes: the accented and
  // the lower-case names sit among the others.
  void TownsInTheLocalesOrder() {
    TSearchFixture F;
    // A route without runs is enough, for the lists are filled from the towns and not from the
    // timetables.
    F.AddRoute("Alps", {"Zürich", "zebra", "Ängelholm", "Aarau"}, {});
    ShowModeless(&F.Form);
    const QStringList Towns = Items(F.Form.ArrivalComboBox);
    // By character code "Ä" comes after "Z", so Ängelholm would stand behind Bravo and Zürich. The
    // locale puts it among the names with A.
    QVERIFY(Towns.indexOf("Aarau") < Towns.indexOf("Ängelholm"));
    QVERIFY(Towns.indexOf("Ängelholm") < Towns.indexOf("Bravo"));
    QVERIFY(Towns.indexOf("Saint+Ives") < Towns.indexOf("zebra"));
    // By character code the small "z" comes after the capital one and zebra would be last; the
    // locale looks at the letters first, and "e" comes before "ü".
    QVERIFY(Towns.indexOf("zebra") < Towns.indexOf("Zürich"));
  }

  // Typing any part of a name narrows the list to the towns holding it,
  // without regard to case; choosing from the narrowed list chooses the
  // town. A text that names no town chooses none.
  void TypingFiltersTheTowns_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QStringList>("Offered");
    QTest::newRow("middle of a name") << "rav" << QStringList{"Bravo"};
    QTest::newRow("any case") << "ALP" << QStringList{"Alpha"};
    // The matches keep the order of the full list, wherever in the name the letter stands.
    QTest::newRow("several") << "o" << QStringList{"B&Co #2", "Bravo", "Echo", "Foxtrot"};
    // The text is matched against the name as shown, with its blank; the column name has an
    // underscore there and would not match.
    QTest::newRow("a blank of a typed name") << "co #" << QStringList{"B&Co #2"};
  }
  void TypingFiltersTheTowns() {
    QFETCH(QString, Typed);
    QFETCH(QStringList, Offered);
    TSearchFixture F;
    ShowModeless(&F.Form);
    QVERIFY(QTest::qWaitForWindowExposed(&F.Form));
    QVERIFY(QTest::qWaitForWindowActive(&F.Form));
    TTownComboBox* Box = F.Form.DepartureComboBox;
    Box->setFocus();
    // The keys go to the line edit inside the box, which is where a user's typing arrives.
    QTest::keyClicks(Box->lineEdit(), Typed);
    QCompleter* Completer = Box->completer();
    QCOMPARE(TSearchFixture::PopupTowns(Box), Offered);
    QVERIFY(Completer->popup()->isVisible());
    // Down marks the first town offered and Return takes it, so the first entry of Offered is the
    // one expected below.
    QTest::keyClick(Completer->popup(), Qt::Key_Down);
    QTest::keyClick(Completer->popup(), Qt::Key_Return);
    QCOMPARE(Box->currentText(), Offered[0]);
    // ColumnName turns the name shown into the one the tables use, so "B&Co #2" must give
    // "B&Co_#2".
    QCOMPARE(Box->SelectedTown(), ColumnName(Offered[0]));
  }

  void OnlyListedTownsCanBeChosen() {
    TSearchFixture F;
    F.Ask("Alpha", "Charlie", "0830");
    QVERIFY(QTest::qWaitForWindowActive(&F.Form));
    TTownComboBox* Box = F.Form.DepartureComboBox;
    Box->setFocus();
    // Selecting the old text makes the typing replace "Alpha" instead of adding to it.
    Box->lineEdit()->selectAll();
    QTest::keyClicks(Box->lineEdit(), "Nowhere");
    // The choice is gone as soon as the text names no town, even before the field is left.
    QCOMPARE(Box->SelectedTown(), QString());
    F.Form.HourEdit->setFocus();  // leaving the field empties it
    QCOMPARE(Box->currentText(), QString());
    // The time from Ask is still good, so the missing departure is what gets reported.
    QTest::mouseClick(F.Form.SubmitButton, Qt::LeftButton);
    QCOMPARE(F.Messages.Texts(), QStringList({"Uncomplete data"}));
    // A name typed whole, in any case, chooses its town.
    Box->setFocus();
    QTest::keyClicks(Box->lineEdit(), "bravo");
    // Closing the popup without choosing leaves the typed text to decide by itself; taking the
    // offer would not show that.
    QTest::keyClick(Box->completer()->popup(), Qt::Key_Escape);  // the offer, not taken
    F.Form.HourEdit->setFocus();
    QCOMPARE(Box->SelectedTown(), QString("Bravo"));
    // The text typed in small letters is replaced by the town's own spelling.
    QCOMPARE(Box->currentText(), QString("Bravo"));
  }

  // 10,000 towns: the lists hold all of them in order and typing narrows
  // them to the few that match.
  void TenThousandTowns() {
    TSearchFixture F;
    QStringList Towns;
    // The numbers are filled up to five digits, "Town 00000" to "Town 09999", so that the order of
    // the texts is the order of the numbers.
    for (int Town = 0; Town < 10000; ++Town) Towns.append(QString("Town %1").arg(Town, 5, 10, QChar(u'0')));
    {
      // One transaction around the inserts keeps them quick; otherwise SQLite would commit each of
      // the 10,000 rows by itself.
      QVERIFY(F.DataModule.Database().transaction());
      QSqlQuery Insert(F.DataModule.Database());
      // Only the list of towns is written, which is what the town fields are filled from; no
      // timetable is made for this route here.
      QVERIFY(Insert.prepare("INSERT INTO routestowns (route, town, inorder) VALUES ('Big', ?, ?)"));
      QVariantList Names, Orders;
      for (int Town = 0; Town < Towns.size(); ++Town) {
        Names.append(ColumnName(Towns[Town]));
        Orders.append(Town);
      }
      // The two lists are bound in the order of the question marks, and execBatch runs the
      // statement once for each position in them. They must therefore be equally long.
      Insert.addBindValue(Names);
      Insert.addBindValue(Orders);
      QVERIFY(Insert.execBatch());
      QVERIFY(F.DataModule.Database().commit());
    }
    TTownComboBox* Box = F.Form.ArrivalComboBox;
    F.Form.DepartureComboBox->SetTowns({});
    QSqlQuery Read(F.DataModule.Database());
    // Bravo lies on two routes, and without "distinct" it would be listed twice.
    QVERIFY(Read.exec("select distinct town from routestowns"));
    QStringList Columns;
    while (Read.next()) Columns.append(Read.value(0).toString());
    Box->SetTowns(Columns);
    // The 10,000 new towns join the eight of the fixture.
    QCOMPARE(Box->count(), 10008);
    // The eight names of the fixture, Alpha to Saint+Ives, sort before "Town" and take the places
    // 0 to 7.
    QCOMPARE(Box->itemText(8), QString("Town 00000"));
    ShowModeless(&F.Form);
    QVERIFY(QTest::qWaitForWindowActive(&F.Form));
    Box->SetTowns(Columns);  // showing filled the lists from the database
    Box->setFocus();
    QTest::keyClicks(Box->lineEdit(), "0420");
    QCOMPARE(TSearchFixture::PopupTowns(Box).size(), 11);  // 00420 and 04200 to 04209
    QTest::keyClick(Box->completer()->popup(), Qt::Key_Down);
    QTest::keyClick(Box->completer()->popup(), Qt::Key_Return);
    // "Town 00420" sorts before "Town 04200", so the first town offered is this one.
    QCOMPARE(Box->SelectedTown(), QString("Town_00420"));
  }

  void SwapExchangesTheTowns_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::newRow("both chosen") << "Alpha"
                                 << "Delta";
    // Swapping with one field empty moves the town across and leaves the other side without a
    // choice.
    QTest::newRow("only departure") << "Alpha"
                                    << "";
    QTest::newRow("only arrival") << ""
                                  << "Delta";
  }
  void SwapExchangesTheTowns() {
    QFETCH(QString, From);
    QFETCH(QString, To);
    TSearchFixture F;
    // The time and weekday play no part in the swap; Ask is used because it shows the form,
    // without which the lists hold no towns to choose.
    F.Ask(From, To, "0750", "Wednesday");
    QTest::mouseClick(F.Form.SwapTownsButton, Qt::LeftButton);
    QCOMPARE(F.Form.DepartureComboBox->SelectedTown(), To);
    QCOMPARE(F.Form.ArrivalComboBox->SelectedTown(), From);
  }

  // Enter in any field of the window searches, as Submit does.
  void EnterSearches_data() {
    QTest::addColumn<QString>("Field");
    QTest::addColumn<int>("Key");
    for (const char* Field : {"time", "weekday", "url", "departure", "arrival", "browser", "list"})
      QTest::newRow(Field) << QString(Field) << int(Qt::Key_Return);
    // Qt gives the Enter key of the keypad a code of its own, so it needs its own row.
    QTest::newRow("time, keypad Enter") << "time" << int(Qt::Key_Enter);
  }
  void EnterSearches() {
    QFETCH(QString, Field);
    QFETCH(int, Key);
    TSearchFixture F;
    F.Ask("Alpha", "Charlie", "0830");
    QVERIFY(QTest::qWaitForWindowActive(&F.Form));
    // The editable town fields take their keys in the line edit inside them, so that is the widget
    // to aim at.
    const QMap<QString, QWidget*> Fields{
        {"time", F.Form.HourEdit},     {"weekday", F.Form.Combobox},
        {"url", F.Form.URLEdit},       {"departure", F.Form.DepartureComboBox->lineEdit()},
        {"arrival", F.Form.ArrivalComboBox->lineEdit()}, {"browser", F.Form.BrowserCheckBox},
        {"list", F.Form.ListView}};
    QWidget* Target = Fields[Field];
    Target->setFocus();
    // The keys are sent to the field and never to Submit, so an answer shows that Enter was passed
    // on to the default button.
    QTest::keyClick(Target, Qt::Key(Key));
    QCOMPARE(F.Messages.Texts(), QStringList());
    QCOMPARE(F.Rows(), QStringList({"N2|Alpha|09.00|Charlie|09.45"}));
  }

  // Enter on the focused Exit button presses Exit, not Submit.
  void EnterOnExitCloses() {
    TSearchFixture F;
    F.Ask("Alpha", "Charlie", "0830");
    F.Form.ExitButton->setFocus();
    QTest::keyClick(F.Form.ExitButton, Qt::Key_Return);
    QVERIFY(!F.Form.isVisible());
    // No legs are listed, so Submit was not pressed on the way to closing.
    QCOMPARE(F.Rows(), QStringList());
  }

  // An answer on screen belongs to the question shown: any change of the
  // question or of the database clears it.
  void ChangesClearTheAnswer_data() {
    // The data column holds the change itself, as a function on the fixture that runs once the
    // answer is on screen.
    QTest::addColumn<std::function<void(TSearchFixture&)>>("Change");
    using TChange = std::function<void(TSearchFixture&)>;
    QTest::newRow("departure") << TChange([](TSearchFixture& F) { F.Form.DepartureComboBox->SelectTown("Bravo"); });
    QTest::newRow("arrival") << TChange([](TSearchFixture& F) { F.Form.ArrivalComboBox->SelectTown("Delta"); });
    QTest::newRow("typing in a town field") << TChange([](TSearchFixture& F) {
      // Deleting the last letter leaves "Charli", which names no town, so the question has changed
      // although nothing new was chosen.
      QTest::keyClick(F.Form.ArrivalComboBox->lineEdit(), Qt::Key_Backspace);
    });
    QTest::newRow("swap") << TChange([](TSearchFixture& F) { F.Form.SwapTownsButton->click(); });
    QTest::newRow("time") << TChange([](TSearchFixture& F) {
      F.Form.HourEdit->setFocus();
      F.Form.HourEdit->home(false);
      QTest::keyClicks(F.Form.HourEdit, "07");
    });
    // Entry 3 is Wednesday; the search was made with the blank entry.
    QTest::newRow("weekday") << TChange([](TSearchFixture& F) { F.Form.Combobox->setCurrentIndex(3); });
    // The new folder holds no database. The change of folder alone must clear the answer, before
    // anything is read from it.
    QTest::newRow("another database folder") << TChange([](TSearchFixture& F) {
      F.Folder.MakeFolder("other");
      F.DataModule.SetDatabaseDir("other");
    });
    QTest::newRow("a new route") << TChange([](TSearchFixture& F) {
      // The new route has no runs and could not alter this answer, yet the legs go: any change of
      // the network counts.
      F.DataModule.CreateTable("West", {"Charlie", "Golf"});
    });
    QTest::newRow("a dropped route") << TChange([](TSearchFixture& F) { F.DataModule.DropTable("Lone"); });
    QTest::newRow("a run stored in a grid") << TChange([](TSearchFixture& F) {
      QSqlTableModel* Table = F.DataModule.RoutesTable();
      F.DataModule.OpenTable(Table, "North");
      // setData edits the first run in the table model and submit stores it, as leaving a row does
      // in a grid.
      QVERIFY(Table->setData(Table->index(0, 0), "N9"));
      QVERIFY(Table->submit());
    });
  }
  void ChangesClearTheAnswer() {
    QFETCH(std::function<void(TSearchFixture&)>, Change);
    TSearchFixture F;
    F.Search("Alpha", "Charlie", "0830");
    // Makes sure that there is an answer to lose; without it the empty list found later would show
    // nothing.
    QCOMPARE(F.Rows().size(), 1);
    QVERIFY(!F.Form.SummaryLabel->text().isEmpty());
    Change(F);
    QCOMPARE(F.Rows(), QStringList());
    QCOMPARE(F.Form.SummaryLabel->text(), QString());
  }

  // Neither a search nor a change of the URL clears the answer.
  void TheAnswerStaysOtherwise() {
    TSearchFixture F;
    F.Search("Alpha", "Charlie", "0830");
    F.Form.URLEdit->setText("http://example.org/q?db=x");
    F.Form.BrowserCheckBox->setChecked(true);
    // Loads the graph again from an unchanged database, which must not count as a change of it.
    F.DataModule.LoadGraph();
    QCOMPARE(F.Rows(), QStringList({"N2|Alpha|09.00|Charlie|09.45"}));
  }

  // When the URL cannot be opened the user is told what was to be opened;
  // the legs stay listed.
  void AFailingShellIsReported() {
    struct TFailingShell final : TShell {
      // Throws the text that the window is expected to show: the URL and the reason, joined by
      // OpenFailureText.
      void Open(const QUrl& Url) override { throw quillet::Exception(OpenFailureText(Url, "no browser").toStdString()); }
    } Failing;
    TSearchFixture F;
    TShell* Previous = SetShell(&Failing);
    F.Form.BrowserCheckBox->setChecked(true);
    F.Search("Alpha", "Charlie", "0830", "Monday");
    // The former shell is put back before the checks, because a failing check returns from the
    // function and Failing, a local object, would be gone while still set.
    SetShell(Previous);
    QCOMPARE(F.Messages.Texts(),
             QStringList({"Could not open http://localhost:8080/scripts/cadencia.exe?database=db"
                          "&Departure=Alpha&Arrival=Charlie&Hour=08&Minute=30&WeekDay=Monday: no browser"}));
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
    // Opening the browser comes on top of the answer, so its failure must not take the leg away.
    QCOMPARE(F.Rows().size(), 1);
  }

  // The weekday and "Launch Browser" as the settings keep them.
  void StateInTheSettings_data() {
    QTest::addColumn<QString>("Day");
    QTest::addColumn<bool>("Browser");
    QTest::addColumn<bool>("Fewest");
    QTest::addColumn<int>("ChangeTime");
    // One row switches everything on, the next is the state of a new window, and the last tries
    // the upper end of the change time.
    QTest::newRow("weekday, browser, fewest changes, 5 min") << "Thursday" << true << true << 5;
    QTest::newRow("no weekday, no browser, as designed") << "" << false << false << 0;
    QTest::newRow("longest change time") << "" << false << false << MaxChangeMinutes;
  }
  void StateInTheSettings() {
    QFETCH(QString, Day);
    QFETCH(bool, Browser);
    QFETCH(bool, Fewest);
    QFETCH(int, ChangeTime);
    TSearchFixture F;
    F.Form.Combobox->setCurrentText(Day);
    F.Form.BrowserCheckBox->setChecked(Browser);
    F.Form.FewestChangesCheckBox->setChecked(Fewest);
    F.Form.ChangeTimeSpinBox->setValue(ChangeTime);
    TSettingsFile Settings(F.Folder.Path("state.ini"));
    F.Form.StoreState(Settings);
    // The "?" would come back for a key that was not written, which keeps a missing weekday apart
    // from a stored empty one.
    QCOMPARE(Settings.ReadString("SearchForm", "WeekDay", "?"), Day);
    // The check boxes are stored as "1" and "0", and the change time as plain minutes.
    QCOMPARE(Settings.ReadString("SearchForm", "LaunchBrowser", "?"), QString(Browser ? "1" : "0"));
    QCOMPARE(Settings.ReadString("SearchForm", "FewestChanges", "?"), QString(Fewest ? "1" : "0"));
    QCOMPARE(Settings.ReadString("SearchForm", "ChangeTime", "?"), QString::number(ChangeTime));
    TSearchForm Other(F.DataModule);
    // The second window starts with other values than those stored, so each one that matches
    // afterwards must have come from the settings.
    Other.Combobox->setCurrentText("Monday");
    Other.BrowserCheckBox->setChecked(!Browser);
    Other.FewestChangesCheckBox->setChecked(!Fewest);
    Other.ChangeTimeSpinBox->setValue(17);
    Other.RestoreState(Settings);
    QCOMPARE(Other.Combobox->currentText(), Day);
    QCOMPARE(Other.BrowserCheckBox->isChecked(), Browser);
    QCOMPARE(Other.FewestChangesCheckBox->isChecked(), Fewest);
    QCOMPARE(Other.ChangeTimeSpinBox->value(), ChangeTime);
  }

  // Values that name nothing leave the window as it is.
  void UnknownStateIsIgnored() {
    TSearchFixture F;
    TSettingsFile Settings(F.Folder.Path("state.ini"));
    Settings.WriteString("SearchForm", "WeekDay", "Caturday");
    // Only the form that StoreState writes is understood; "yes" is not taken as checked.
    Settings.WriteString("SearchForm", "LaunchBrowser", "yes");
    Settings.WriteString("SearchForm", "FewestChanges", "always");
    F.Form.ChangeTimeSpinBox->setValue(3);
    // These are a value below the range, one above it, a word and nothing at all. None is rounded
    // to the nearest limit: the 3 set before stays.
    for (const char* Minutes : {"-1", "121", "two", ""}) {
      Settings.WriteString("SearchForm", "ChangeTime", Minutes);
      F.Form.RestoreState(Settings);
      QCOMPARE(F.Form.ChangeTimeSpinBox->value(), 3);
    }
    // Entry 0 is the blank one, so the unknown day has neither chosen another nor emptied the
    // list's choice.
    QCOMPARE(F.Form.Combobox->currentIndex(), 0);
    QVERIFY(!F.Form.BrowserCheckBox->isChecked());
    QVERIFY(!F.Form.FewestChangesCheckBox->isChecked());
  }

  // The planner's controls sit right of the weekday list and below "Launch
  // Browser", inside the query panel, overlapping no other control; they
  // start as the design's search (unchecked, no change time).
  void JourneyControlsInTheFreeRoom() {
    TSearchFixture F;
    TSearchForm& Form = F.Form;
    ShowModeless(&Form);
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QCOMPARE(Form.FewestChangesCheckBox->text(), QString("Fewest changes"));
    QCOMPARE(Form.ChangeTimeLabel->text(), QString("Change time"));
    QVERIFY(!Form.FewestChangesCheckBox->isChecked());
    QCOMPARE(Form.ChangeTimeSpinBox->value(), 0);
    QCOMPARE(Form.ChangeTimeSpinBox->maximum(), MaxChangeMinutes);
    const QList<QWidget*> Ours{Form.FewestChangesCheckBox, Form.ChangeTimeLabel, Form.ChangeTimeSpinBox};
    for (QWidget* Mine : Ours) {
      // The geometry is relative to the parent, so this comparison holds for controls placed
      // directly on the panel.
      QVERIFY2(Form.RouteQueryPanel->rect().contains(Mine->geometry()), qPrintable(Mine->objectName()));
      // Only direct children share the panel's coordinates; the inner parts of a compound control
      // would give rectangles that cannot be compared. Hidden ones may overlap, as they are not
      // seen.
      for (QWidget* Other : Form.RouteQueryPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!Ours.contains(Other) && Other->isVisible())
          QVERIFY2(!Mine->geometry().intersects(Other->geometry()),
                   qPrintable(Mine->metaObject()->className() + QString(" overlaps ") + Other->metaObject()->className()));
    }
    QVERIFY(Form.FewestChangesCheckBox->x() >= Form.Combobox->geometry().right());
    QVERIFY(Form.ChangeTimeSpinBox->y() >= Form.BrowserCheckBox->geometry().bottom());
  }

  // With a direct coach beside N1 and E1: unchecked with no change time the
  // design's answer; checked the set, each journey under a row naming it;
  // a change time that E1 cannot meet leaves the coach first.
  void JourneyPlannerAnswers_data() {
    QTest::addColumn<bool>("Fewest");
    QTest::addColumn<int>("ChangeTime");
    QTest::addColumn<QStringList>("Rows");
    QTest::addColumn<QStringList>("Summary");
    // By way of Bravo Delta is reached at 08.50, well before the direct coach at 09.30, so the
    // change is accepted.
    QTest::newRow("unchecked, 0 min: the fastest connection")
        << false << 0 << QStringList{"N1|Alpha|08.00|Bravo|08.20", "E1|Bravo|08.30|Delta|08.50"}
        << QStringList{"Alpha 08.00 to Delta 08.50: 50 min, 1 change, longest wait 10 min at Bravo"};
    // Neither journey beats the other: the first arrives earlier, the second needs no change. The
    // naming rows carry the first departure and last arrival of their journey, which makes five
    // rows for three rides, and the summary gets one numbered line for each journey.
    QTest::newRow("checked: the set")
        << true << 0
        << QStringList{"Journey 1|Alpha|08.00|Delta|08.50", "N1|Alpha|08.00|Bravo|08.20",
                       "E1|Bravo|08.30|Delta|08.50", "Journey 2|Alpha|08.00|Delta|09.30", "C1|Alpha|08.00|Delta|09.30"}
        << QStringList{"1. Alpha 08.00 to Delta 08.50: 50 min, 1 change, longest wait 10 min at Bravo",
                       "2. Alpha 08.00 to Delta 09.30: 1 h 30 min, no changes"};
    // The 10 minutes at Bravo are too short for 15, so E1 is missed. The next run, E2, reaches
    // Delta only at 10.50, and the coach at 09.30 is earlier.
    QTest::newRow("unchecked, 15 min: the first that leaves the time")
        << false << 15 << QStringList{"C1|Alpha|08.00|Delta|09.30"}
        << QStringList{"Alpha 08.00 to Delta 09.30: 1 h 30 min, no changes"};
    // The coach now has both the earliest arrival and the fewest changes, so the set holds nothing
    // else, and neither a naming row nor a number appears.
    QTest::newRow("checked, 15 min: a set of one needs no row naming it")
        << true << 15 << QStringList{"C1|Alpha|08.00|Delta|09.30"}
        << QStringList{"Alpha 08.00 to Delta 09.30: 1 h 30 min, no changes"};
  }
  void JourneyPlannerAnswers() {
    QFETCH(bool, Fewest);
    QFETCH(int, ChangeTime);
    QFETCH(QStringList, Rows);
    QFETCH(QStringList, Summary);
    TSearchFixture F;
    // The coach leaves together with N1 and runs Monday to Friday, so a question for Monday at
    // 07.30 can choose between them.
    F.AddRoute("Coach", {"Alpha", "Delta"}, {"'C1', '08:00:00', '09:30:00', 'mtwhf', ''"});
    F.Form.FewestChangesCheckBox->setChecked(Fewest);
    F.Form.ChangeTimeSpinBox->setValue(ChangeTime);
    F.Search("Alpha", "Delta", "07.30", "Monday");
    QCOMPARE(F.Rows(), Rows);
    // The label holds one line for each journey, so it is split before comparing.
    QCOMPARE(F.Form.SummaryLabel->text().split(u'\n'), Summary);
    // A change of the planner's controls clears the answer.
    F.Form.FewestChangesCheckBox->toggle();
    // toggle goes the other way from either state, so the checked and the unchecked rows both see
    // a change.
    QCOMPARE(F.Form.ListView->topLevelItemCount(), 0);
    QVERIFY(F.Form.SummaryLabel->text().isEmpty());
  }

  void ListViewCompareByDepartureTime_data() {
    QTest::addColumn<QString>("First");
    QTest::addColumn<QString>("Second");
    QTest::addColumn<int>("Sign");
    QTest::newRow("earlier") << "08.00"
                             << "09.00" << -1;
    QTest::newRow("equal") << "08.00"
                           << "08.00" << 0;
    // One minute apart and across an hour: the hours must decide before the minutes.
    QTest::newRow("later") << "10.00"
                           << "09.59" << 1;
    // A blank has a lower character code than any digit, so " 9.00" comes before "08.00" although
    // it is the later time. The times are compared as text, which matches the clock only when the
    // hour has two digits.
    QTest::newRow("by character codes") << " 9.00"
                                        << "08.00" << -1;
  }
  void ListViewCompareByDepartureTime() {
    QFETCH(QString, First);
    QFETCH(QString, Second);
    QFETCH(int, Sign);
    // The vehicles, departure towns and arrival times differ between the two items, so the row
    // with equal departure times gives 0 only if those columns are not looked at.
    QTreeWidgetItem A({"V", "X", First, "Y", "10.00"});
    QTreeWidgetItem B({"W", "Z", Second, "Y", "00.00"});
    const int Result = ListViewCompare(A, B);
    // Reduces the result to -1, 0 or 1, so the comparison may return any number of the right sign.
    QCOMPARE((Result > 0) - (Result < 0), Sign);
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TSearchFormTest)
#include "Search_test.moc"
