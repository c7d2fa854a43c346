#include "planner/ui/Search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

#include "UiTestSupport.h"
#include "planner/data/DataMod.h"
#include "planner/ui/MaskEdit.h"

namespace varnak {
namespace {

// A small network:
//   North  Alpha 08:00/09:00/10:00 -> Bravo +20 -> Charlie +45 (N1 weekdays,
//          N2 weekend, N3 every day)
//   East   Bravo 08:30 (E1 weekdays), 10:30 (E2 every day) -> Delta +20
//   Odd    Saint+Ives 09:00 -> B&Co #2 09:10 (every day)
//   Lone   Echo -> Foxtrot, joined to nothing else
struct TSearchFixture {
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  TRecordingShell Shell;
  TMessageQuestions Questions;
  TRoutesDataModule DataModule{Folder.Path("Varnak.ini"), Questions, TSettingsWrite::Never};
  TSearchForm Form{DataModule};

  TSearchFixture() {
    Folder.MakeFolder("db");
    DataModule.SetDatabaseDir("db");
    DataModule.CreateDatabase();
    AddRoute("North", {"Alpha", "Bravo", "Charlie"},
             {"'N1', '08:00:00', '08:20:00', '08:45:00', 'mtwhf', ''",
              "'N2', '09:00:00', '09:20:00', '09:45:00', 'su', ''",
              "'N3', '10:00:00', '10:20:00', '10:45:00', '', ''"});
    AddRoute("East", {"Bravo", "Delta"},
             {"'E1', '08:30:00', '08:50:00', 'mtwhf', ''", "'E2', '10:30:00', '10:50:00', '', ''"});
    AddRoute("Odd", {"Saint+Ives", "B&Co #2"}, {"'O1', '09:00:00', '09:10:00', '', ''"});
    AddRoute("Lone", {"Echo", "Foxtrot"}, {"'L1', '09:00:00', '09:10:00', '', ''"});
  }

  void AddRoute(const QString& Name, const QStringList& Towns, const QStringList& Runs) {
    DataModule.CreateTable(Name, Towns);
    for (const QString& Run : Runs) {
      QSqlQuery Query(DataModule.Database());
      QVERIFY2(Query.exec(QString("insert into \"%1\" values (%2)").arg(Name, Run)), qPrintable(Run));
    }
  }

  // Shows the form, chooses the towns (empty: none) and the weekday, types
  // Time and presses Submit.
  void Search(const QString& From, const QString& To, const QString& Time, const QString& Day = QString()) {
    ShowModeless(&Form);
    Choose(Form.DepartureComboBox, From);
    Choose(Form.ArrivalComboBox, To);
    Choose(Form.Combobox, Day);
    Form.HourEdit->clear();
    Form.HourEdit->setFocus();
    QTest::keyClicks(Form.HourEdit, Time);
    QTest::mouseClick(Form.SubmitButton, Qt::LeftButton);
  }

  static void Choose(QComboBox* Box, const QString& Text) {
    const int Index = Text.isEmpty() && Box->findText(Text) < 0 ? -1 : Box->findText(Text);
    QVERIFY2(Text.isEmpty() || Index >= 0, qPrintable(Text));
    Box->setCurrentIndex(Index);
  }

  // The result rows, each as its five texts joined by "|".
  QStringList Rows() const {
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

class TSearchFormTest : public QObject {
  Q_OBJECT

private slots:
  void Layout() {
    TSearchFixture F;
    TSearchForm& Form = F.Form;
    QCOMPARE(Form.windowTitle(), QString("SearchForm"));
    QCOMPARE(Form.DepartureLabel->text(), QString("Enter Departure Location"));
    QCOMPARE(Form.ArrivalLabel->text(), QString("Enter Arrival Location"));
    QCOMPARE(Form.DepartureTimeLabel->text(), QString("Departure Time"));
    QCOMPARE(Form.Label1->text(), QString("URL"));
    QCOMPARE(Form.SubmitButton->text(), QString("Submit"));
    QCOMPARE(Form.ExitButton->text(), QString("Exit"));
    QCOMPARE(Form.BrowserCheckBox->text(), QString("Launch Browser"));
    QVERIFY(!Form.BrowserCheckBox->isChecked());
    QCOMPARE(Form.HourEdit->EditText(), QString("  .  "));
    QCOMPARE(Items(Form.Combobox),
             QStringList({"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
    QVERIFY(!Form.DepartureComboBox->isEditable());
    QVERIFY(!Form.ArrivalComboBox->isEditable());
    const QStringList Captions{"Vehicles", "Departure Node", "Departure Time", "Arrival Node",
                               "Arrival Time"};
    QCOMPARE(Form.ListView->columnCount(), 5);
    for (int Column = 0; Column < 5; ++Column)
      QCOMPARE(Form.ListView->headerItem()->text(Column), Captions[Column]);
    QCOMPARE(Form.ListView->columnWidth(0), 80);
    QVERIFY(!Form.ListView->isSortingEnabled());
    QCOMPARE(Form.size(), QSize(765, 608));
    // The keyboard order.
    const QList<QWidget*> Order{Form.HourEdit,        Form.Combobox,          Form.URLEdit,
                                Form.SubmitButton,    Form.DepartureComboBox, Form.ArrivalComboBox,
                                Form.BrowserCheckBox, Form.ExitButton};
    for (int I = 0; I + 1 < Order.size(); ++I) {
      QWidget* Next = Order[I]->nextInFocusChain();
      while (Next->focusPolicy() == Qt::NoFocus) Next = Next->nextInFocusChain();
      QCOMPARE(Next, Order[I + 1]);
    }
  }

  // At the window's size and when it is widened, all five columns are in
  // view: no column hides behind a horizontal scroll bar, and the four town
  // and time columns share the room equally.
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
    QCOMPARE(List->header()->length(), List->viewport()->width());
    QVERIFY(!List->horizontalScrollBar()->isVisible());
    QCOMPARE(List->columnWidth(0), 80);
    for (int Column = 2; Column < 5; ++Column)
      QVERIFY2(qAbs(List->columnWidth(Column) - List->columnWidth(1)) <= 1,
               qPrintable(QString::number(Column)));
  }

  // The time field shows all five places of a full time in its font: with
  // the cursor behind the last place nothing has scrolled out on the left.
  void TimeFieldShowsTheWholeTime() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    QVERIFY(QTest::qWaitForWindowExposed(&F.Form));
    TMaskEdit* Edit = F.Form.HourEdit;
    Edit->setFocus();
    QTest::keyClicks(Edit, "2058");
    // The field scrolls its text when it paints.
    auto CursorLeft = [Edit] {
      Edit->repaint();
      return Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    Edit->home(false);
    const int AtFirstPlace = CursorLeft();
    Edit->end(false);
    QCOMPARE(CursorLeft() - AtFirstPlace, Edit->fontMetrics().horizontalAdvance(QStringLiteral("20.58")));
  }

  // A show that fails (here: the folder holds no database any more) leaves
  // no towns of the earlier database to choose from.
  void FailedShowLeavesNoTowns() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    QCOMPARE(F.Form.DepartureComboBox->count(), 8);
    F.Form.close();
    F.Folder.MakeFolder("nodb");
    F.DataModule.SetDatabaseDir("nodb");
    ShowModeless(&F.Form);
    QCOMPARE(F.Messages.Texts().size(), 1);
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(F.Form.DepartureComboBox->count(), 0);
    QCOMPARE(F.Form.ArrivalComboBox->count(), 0);
    F.Form.HourEdit->setFocus();
    QTest::keyClicks(F.Form.HourEdit, "0830");
    QTest::mouseClick(F.Form.SubmitButton, Qt::LeftButton);
    QCOMPARE(F.Messages.Texts().last(), QString("Uncomplete data"));
  }

  void ShowFillsTheTownListsOnce() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    QCOMPARE(F.Form.URLEdit->text(), F.DataModule.GetQueryURL());
    const QStringList Towns = Items(F.Form.DepartureComboBox);
    QCOMPARE(Towns.size(), 8);
    QVERIFY(Towns.contains("B&Co_#2"));
    QCOMPARE(Items(F.Form.ArrivalComboBox), Towns);
    QCOMPARE(F.Form.DepartureComboBox->currentIndex(), -1);
    QCOMPARE(F.Form.ArrivalComboBox->currentIndex(), -1);
    // Shown again while visible: only brought to the front, nothing refilled.
    F.Form.DepartureComboBox->setCurrentIndex(1);
    ShowModeless(&F.Form);
    QCOMPARE(F.Form.DepartureComboBox->currentIndex(), 1);
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  void ChecksInOrder_data() {
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("Message");
    QTest::newRow("hour above 23, no towns") << ""
                                             << ""
                                             << "2500"
                                             << "Invalid Time";
    QTest::newRow("minutes above 59") << "Alpha"
                                      << "Charlie"
                                      << "1260"
                                      << "Invalid Time";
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
                                << "'  ' is not a valid integer value";
    QTest::newRow("no minutes") << "Alpha"
                                << "Charlie"
                                << "08"
                                << "'  ' is not a valid integer value";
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
    F.Form.BrowserCheckBox->setChecked(true);
    F.Search("Alpha", "Charlie", "0830");
    QCOMPARE(F.Rows().size(), 1);
    F.Shell.Opened.clear();
    F.Search(From, To, Time);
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
    QTest::newRow("any day takes the weekend run") << "Alpha"
                                                   << "Charlie"
                                                   << "0830"
                                                   << "" << QStringList{"N2|Alpha|09.00|Charlie|09.45"};
    QTest::newRow("Wednesday skips it") << "Alpha"
                                        << "Charlie"
                                        << "0830"
                                        << "Wednesday" << QStringList{"N3|Alpha|10.00|Charlie|10.45"};
    QTest::newRow("Sunday takes it") << "Alpha"
                                     << "Charlie"
                                     << "0830"
                                     << "Sunday" << QStringList{"N2|Alpha|09.00|Charlie|09.45"};
    QTest::newRow("one hour digit") << "Alpha"
                                    << "Charlie"
                                    << "9.30"
                                    << "Monday" << QStringList{"N3|Alpha|10.00|Charlie|10.45"};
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
    QCOMPARE(F.Shell.Opened, QList<QUrl>());
  }

  // A route whose table lacks a column is warned of once, by name, and the
  // rest of the network is searched; a route that becomes unreadable while
  // the window is open is warned of at the next search.
  void UnreadableRoutesAreWarnedOfOnce() {
    const QString Lead = "The timetables of these routes could not be read and are left out of the search: ";
    TSearchFixture F;
    QSqlQuery Drop(F.DataModule.Database());
    QVERIFY(Drop.exec("ALTER TABLE East DROP COLUMN Delta"));
    F.Search("Alpha", "Charlie", "0750", "Wednesday");
    QCOMPARE(F.Messages.Texts(), QStringList({Lead + "East"}));
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtWarning);
    QCOMPARE(F.Rows(), QStringList({"N1|Alpha|08.00|Charlie|08.45"}));
    F.Search("Alpha", "Charlie", "0750", "Wednesday");
    QCOMPARE(F.Messages.Texts().size(), 1);
    QVERIFY(Drop.exec("DROP TABLE Lone"));
    F.Search("Alpha", "Charlie", "0750", "Wednesday");
    QCOMPARE(F.Messages.Texts(), QStringList({Lead + "East", Lead + "East, Lone"}));
    QCOMPARE(F.Rows(), QStringList({"N1|Alpha|08.00|Charlie|08.45"}));
  }

  void NoConnectionIsToldAsInformation_data() {
    QTest::addColumn<QString>("To");
    QTest::newRow("unreachable town") << "Echo";
    QTest::newRow("departure is arrival") << "Alpha";
  }
  void NoConnectionIsToldAsInformation() {
    QFETCH(QString, To);
    TSearchFixture F;
    F.Form.BrowserCheckBox->setChecked(true);
    F.Search("Alpha", To, "0830");
    QCOMPARE(F.Messages.Texts(), QStringList({"No connection found"}));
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
    const QString Base = "http://localhost:8080/scripts/cadencia.exe?database=velmont";
    QTest::newRow("plain") << "Alpha"
                           << "Charlie"
                           << "0830"
                           << "Monday"
                           << Base + "&Departure=Alpha&Arrival=Charlie&Hour=08&Minute=30&WeekDay=Monday";
    QTest::newRow("no weekday") << "Alpha"
                                << "Charlie"
                                << "0830"
                                << "" << Base + "&Departure=Alpha&Arrival=Charlie&Hour=08&Minute=30&WeekDay=";
    QTest::newRow("one hour digit") << "Alpha"
                                    << "Charlie"
                                    << "9.30"
                                    << ""
                                    << Base + "&Departure=Alpha&Arrival=Charlie&Hour=09&Minute=30&WeekDay=";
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
    QCOMPARE(F.Shell.Opened[0].toString(QUrl::FullyEncoded), Url);
    // Each value comes back whole from the query.
    const QUrlQuery Query(F.Shell.Opened[0]);
    QCOMPARE(Query.queryItemValue("Departure", QUrl::FullyDecoded), From);
    QCOMPARE(Query.queryItemValue("Arrival", QUrl::FullyDecoded), To);
  }

  void CloseAndShowAgain() {
    TSearchFixture F;
    F.Search("Alpha", "Charlie", "0830", "Sunday");
    const QStringList Rows = F.Rows();
    QCOMPARE(Rows.size(), 1);
    F.Form.URLEdit->setText("http://example.org/q?db=x");
    F.Form.close();
    QVERIFY(!F.Form.isVisible());
    QCOMPARE(F.Form.HourEdit->EditText(), QString("  .  "));
    QCOMPARE(F.DataModule.GetQueryURL(), QString("http://example.org/q?db=x"));
    F.AddRoute("West", {"Charlie", "Golf"}, {"'W1', '11:00:00', '11:30:00', '', ''"});
    ShowModeless(&F.Form);
    QCOMPARE(F.Form.URLEdit->text(), QString("http://example.org/q?db=x"));
    QCOMPARE(F.Rows(), Rows);
    QVERIFY(Items(F.Form.DepartureComboBox).contains("Golf"));
    QCOMPARE(F.Form.DepartureComboBox->currentIndex(), -1);
    QCOMPARE(F.Form.Combobox->currentText(), QString("Sunday"));
    // The graph was rebuilt too: the new route is searched.
    F.Search("Alpha", "Golf", "0830", "Sunday");
    QCOMPARE(F.Rows(), QStringList({"N2|Alpha|09.00|Charlie|09.45", "W1|Charlie|11.00|Golf|11.30"}));
  }

  void ExitButtonCloses() {
    TSearchFixture F;
    ShowModeless(&F.Form);
    QTest::keyClicks(F.Form.HourEdit, "0830");
    QTest::mouseClick(F.Form.ExitButton, Qt::LeftButton);
    QVERIFY(!F.Form.isVisible());
    QCOMPARE(F.Form.HourEdit->EditText(), QString("  .  "));
  }

  void ListViewCompareByDepartureTime_data() {
    QTest::addColumn<QString>("First");
    QTest::addColumn<QString>("Second");
    QTest::addColumn<int>("Sign");
    QTest::newRow("earlier") << "08.00"
                             << "09.00" << -1;
    QTest::newRow("equal") << "08.00"
                           << "08.00" << 0;
    QTest::newRow("later") << "10.00"
                           << "09.59" << 1;
    QTest::newRow("by character codes") << " 9.00"
                                        << "08.00" << -1;
  }
  void ListViewCompareByDepartureTime() {
    QFETCH(QString, First);
    QFETCH(QString, Second);
    QFETCH(int, Sign);
    QTreeWidgetItem A({"V", "X", First, "Y", "10.00"});
    QTreeWidgetItem B({"W", "Z", Second, "Y", "00.00"});
    const int Result = ListViewCompare(A, B);
    QCOMPARE((Result > 0) - (Result < 0), Sign);
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TSearchFormTest)
#include "Search_test.moc"
