// File > "Import GTFS Feed…" with its progress window, on the real program.
#include "planner/ui/ImportFeed.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"
#include "planner/data/DataMod.h"
#include "planner/gtfs/FeedGenerator.h"
#include "planner/ui/MainUnit.h"
#include "planner/ui/Program.h"
#include "planner/ui/Search.h"
#include "planner/ui/TownComboBox.h"

namespace varnak {
namespace {

// Milliseconds, as the QTRY macros take them. They poll and go on as soon as the condition holds,
// so this bounds a hung import and does not slow a quick one.
constexpr int ImportTimeout = 30000;

// Folder comes before Program and Feed because their initialisers take paths from it, and Main is
// bound to the form that Program owns. Members are destroyed in reverse order, so the program goes
// while Folder and Messages still exist.
struct TImportFixture {
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  std::unique_ptr<TProgram> Program = std::make_unique<TProgram>(Folder.Path("Varnak.ini"));
  TMainForm& Main = *Program->MainForm;
  QString Feed = Folder.Path("feed");

  TImportFixture() {
    TFeedShape Shape;
    // Monday of the current week: dayOfWeek() is 1 for Monday to 7 for Sunday, so a Wednesday (3)
    // goes back 1 - 3 = -2 days. The feed's dates thus move with the day of the run.
    Shape.Start = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    GenerateFeed(Feed, Shape);
    // Stands in for the folder chooser, which would wait for a user. It reads Feed through the
    // fixture's address, so the fixture has to stay where it was built.
    Main.ChooseFeed = [this](QWidget*) { return Feed; };
    Main.show();
  }
  QString DatabaseFile() const { return Program->RoutesDataModule->GetDatabaseFile(); }
  // Gives an empty array when the file cannot be opened, the same as for an empty file.
  QByteArray DatabaseBytes() const {
    QFile File(DatabaseFile());
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }
};

}  // namespace

// Waits until the import of fixture F has ended and its window is gone.
#define WAIT_FOR_THE_END(F)                                                             \
  QTRY_VERIFY_WITH_TIMEOUT(!(F).Main.ImportFeedDlg->QueryRunning(), ImportTimeout); \
  QVERIFY(!(F).Main.ImportFeedDlg->isVisible())

class TImportFeedTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this once before the tests. mkpath also succeeds when the folder already exists.
  void initTestCase() {
    FOutput = qEnvironmentVariable("VARNAK_SCREENSHOTS", QDir::current().filePath("screenshots"));
    QVERIFY(QDir().mkpath(FOutput));
  }

  void ImportsAndTheSearchWindowShowsTheNewTowns() {
    TImportFixture F;
    // The search window is opened before the import, so the towns found at the end must have
    // reached a list that was already filled.
    F.Main.FindRouteMenuItem->trigger();
    QComboBox& Towns = *F.Program->SearchForm->DepartureComboBox;
    // The lists show the towns as typed: "Station 1", not "Station_1".
    QCOMPARE(Towns.findText("Station ", Qt::MatchStartsWith), -1);
    // trigger() returns while the import is still running, which lets the next two lines look at
    // the progress window.
    F.Main.ImportFeedMenuItem->trigger();
    QVERIFY(F.Main.ImportFeedDlg->isVisible());
    QVERIFY(F.Main.ImportFeedDlg->isModal());
    WAIT_FOR_THE_END(F);
    QCOMPARE(F.Messages.Shown.size(), 1);
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtInformation);
    QVERIFY2(F.Messages.Shown[0].Text.startsWith("Imported "), qPrintable(F.Messages.Shown[0].Text));
    QVERIFY(F.Messages.Shown[0].Text.contains(" routes, "));
    QVERIFY(Towns.findText("Station ", Qt::MatchStartsWith) >= 0);
    // The demo towns are still there: the feed was added.
    QVERIFY(Towns.findText("Port Ellin") >= 0);
  }

  // Cancel stops the import at its next report. The feed is large enough
  // that reading it outlasts the click, so the import is cancelled before it
  // writes. (A pipe in the feed, which once held the import back, is refused
  // as no regular file.)
  void CancelLeavesTheDatabaseByteIdentical() {
    TImportFixture F;
    TFeedShape Shape;
    Shape.Start = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    Shape.TripsPerRoute = 4000;
    GenerateFeed(F.Feed, Shape);
    const QByteArray Before = F.DatabaseBytes();
    QVERIFY(!Before.isEmpty());

    F.Main.ImportFeedMenuItem->trigger();
    TImportFeedDlg& Dialog = *F.Main.ImportFeedDlg;
    QTest::mouseClick(Dialog.CancelButton, Qt::LeftButton);
    QCOMPARE(Dialog.FileLabel->text(), QString("Cancelling…"));
    QVERIFY(!Dialog.CancelButton->isEnabled());
    SaveScreenshot(Dialog, "import-gtfs-feed");
    WAIT_FOR_THE_END(F);
    QCOMPARE(F.Messages.Texts(), QStringList{"The import was cancelled; the database is unchanged."});
    QVERIFY(F.DatabaseBytes() == Before);
  }

  void BadFeedShowsTheErrorBoxAndWritesNothing() {
    TImportFixture F;
    QFile Trips(QDir(F.Feed).filePath("trips.txt"));
    QVERIFY(Trips.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Trips.write("route_id,service_id,trip_id\nR0,nowhere,T0\n");
    // Closing flushes the text to disk before the import reads it.
    Trips.close();
    const QByteArray Before = F.DatabaseBytes();
    F.Main.ImportFeedMenuItem->trigger();
    WAIT_FOR_THE_END(F);
    QCOMPARE(F.Messages.Shown.size(), 1);
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(F.Messages.Shown[0].Text, QString("trips.txt:2: unknown service_id 'nowhere'"));
    QVERIFY(F.DatabaseBytes() == Before);
  }

  void NoFeedChosenDoesNothing() {
    TImportFixture F;
    // Replaces the fixture's chooser; an empty string means that no feed was picked.
    F.Main.ChooseFeed = [](QWidget*) { return QString(); };
    F.Main.ImportFeedMenuItem->trigger();
    QVERIFY(!F.Main.ImportFeedDlg->isVisible());
    QVERIFY(F.Messages.Shown.isEmpty());
  }

private:
  // Into the folder named by VARNAK_SCREENSHOTS, or "screenshots" under
  // the test's working folder, as the other window tests do.
  void SaveScreenshot(QWidget& Window, const QString& Name) {
    // A failed check in this helper marks the test as failed but returns from the helper alone, so
    // the calling test goes on.
    const QImage Picture = Window.grab().toImage();
    QVERIFY(!Picture.isNull());
    QVERIFY(Picture.save(QDir(FOutput).filePath(Name + ".png")));
  }
  QString FOutput;
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TImportFeedTest)
#include "ImportFeed_test.moc"
