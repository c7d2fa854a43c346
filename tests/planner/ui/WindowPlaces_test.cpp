// Where the windows appear, on a desktop of two screens side by side (the
// offscreen platform with a screen layout of its own):
//
//   Left   0,0     1280 x 1024
//   Right  1280,0  1920 x 1080
#include "planner/ui/WindowPlaces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "UiTestSupport.h"
#include "planner/data/DataMod.h"
#include "planner/data/Settings.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/MainUnit.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/OpenDatabaseUnit.h"
#include "planner/ui/Program.h"
#include "planner/ui/Search.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {
namespace {

// Must agree with the JSON that main writes. The expected points in the data tables are worked out
// from these two rectangles.
const QRect LeftScreen(0, 0, 1280, 1024);
const QRect RightScreen(1280, 0, 1920, 1080);

// One run of the program in a folder of its own. The order of the members matters: SettingsPath is
// computed from Folder, and Program, declared last, is destroyed first, while the scripted
// messages and the folder are still in place.
struct TProgramFixture {
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  QString SettingsPath = Folder.Path("Varnak.ini");
  std::unique_ptr<TProgram> Program;

  // make_unique builds the new program before the assignment destroys an old one. For a second
  // run, reset Program first, so that the two never live side by side on one settings file.
  void Start() { Program = std::make_unique<TProgram>(SettingsPath); }
  // Starts the program with its main window's frame at Corner.
  TMainForm& StartWithMainAt(const QPoint& Corner) {
    Start();
    TMainForm& Main = *Program->MainForm;
    Main.move(Corner);
    Main.show();
    // qFail only records the failure and does not leave the function, so the caller still gets a
    // valid reference.
    if (!QTest::qWaitForWindowExposed(&Main)) QTest::qFail("main window not shown", __FILE__, __LINE__);
    return Main;
  }
};

using TWindowOf = std::function<QWidget*(TProgram&)>;

}  // namespace

class TWindowPlacesTest : public QObject {
  Q_OBJECT

private slots:
  // The other tests mean nothing without both screens; when this fails, Qt Test skips them.
  void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

  void BesidePosition_data() {
    QTest::addColumn<QRect>("Anchor");
    QTest::addColumn<QSize>("Frame");
    QTest::addColumn<QPoint>("Expected");
    // The frame goes directly right of the anchor: x = 100 + 130 = 230, and 230 + 700 = 930 fits
    // in the 1280 of the left screen.
    QTest::newRow("room on the right") << QRect(100, 50, 130, 120) << QSize(700, 600) << QPoint(230, 50);
    // On the right it would end at 1130 + 700 = 1830, past 1280, so it goes left: 1000 - 700 =
    // 300.
    QTest::newRow("room on the left only") << QRect(1000, 50, 130, 120) << QSize(700, 600) << QPoint(300, 50);
    // Right ends at 430 + 1000 = 1430 and left starts at 300 - 1000 = -700, so the frame is put
    // against the screen's right edge: 1280 - 1000 = 280. It then covers the anchor.
    QTest::newRow("room on neither side") << QRect(300, 50, 130, 120) << QSize(1000, 600) << QPoint(280, 50);
    // Level with the anchor the frame would end at 900 + 600 = 1500, so its top rises to 1024 -
    // 600 = 424.
    QTest::newRow("lifted to stay on the screen")
        << QRect(100, 900, 130, 120) << QSize(700, 600) << QPoint(230, 424);
  }
  void BesidePosition() {
    QFETCH(QRect, Anchor);
    QFETCH(QSize, Frame);
    QFETCH(QPoint, Expected);
    // The qualifier is needed: inside the class the plain name finds this test slot, not the
    // function under test.
    QCOMPARE(varnak::BesidePosition(Anchor, Frame, LeftScreen), Expected);
  }

  void InsideArea_data() {
    QTest::addColumn<QRect>("Frame");
    QTest::addColumn<QPoint>("Expected");
    QTest::newRow("inside already") << QRect(10, 20, 300, 200) << QPoint(10, 20);
    QTest::newRow("far left and above") << QRect(-5000, -300, 300, 200) << QPoint(0, 0);
    // Pulled back until the far edges meet: 1280 - 300 = 980 and 1024 - 200 = 824.
    QTest::newRow("far right and below") << QRect(4000, 3000, 300, 200) << QPoint(980, 824);
    // When the frame cannot fit, the top left corner wins and the excess hangs out on the right
    // and below.
    QTest::newRow("larger than the area") << QRect(50, 50, 2000, 2000) << QPoint(0, 0);
  }
  void InsideArea() {
    QFETCH(QRect, Frame);
    QFETCH(QPoint, Expected);
    QCOMPARE(varnak::InsideArea(Frame, LeftScreen), Expected);
  }

  // The search window opens beside the main window, on its screen.
  void SearchOpensBesideTheMainWindow_data() {
    QTest::addColumn<QPoint>("Main");
    QTest::addColumn<QRect>("Screen");
    QTest::addColumn<bool>("OnTheRight");
    QTest::newRow("left screen") << QPoint(40, 30) << LeftScreen << true;
    QTest::newRow("right screen") << QPoint(1400, 100) << RightScreen << true;
    // From x = 3000 only 200 pixels remain before the edge at 3200, so the search window has to go
    // on the left.
    QTest::newRow("right edge of the right screen") << QPoint(3000, 100) << RightScreen << false;
  }
  void SearchOpensBesideTheMainWindow() {
    QFETCH(QPoint, Main);
    QFETCH(QRect, Screen);
    QFETCH(bool, OnTheRight);
    TProgramFixture F;
    TMainForm& MainForm = F.StartWithMainAt(Main);
    MainForm.FindRouteMenuItem->trigger();
    TSearchForm& Search = *F.Program->SearchForm;
    QVERIFY(QTest::qWaitForWindowExposed(&Search));
    const QRect MainFrame = MainForm.frameGeometry();
    const QRect Frame = Search.frameGeometry();
    QVERIFY2(!Frame.intersects(MainFrame), qPrintable(QString("%1,%2").arg(Frame.x()).arg(Frame.y())));
    QVERIFY(Screen.contains(Frame));
    QCOMPARE(Frame.top(), MainFrame.top());
    // QRect::right() is the last column inside the rectangle, left + width - 1. Touching frames
    // therefore differ by one: with the main window at 3000, the search window on its left must
    // end at 2999.
    QCOMPARE(OnTheRight ? Frame.left() : Frame.right(),
             OnTheRight ? MainFrame.right() + 1 : MainFrame.left() - 1);
    QCOMPARE(Search.screen()->geometry(), Screen);
  }

  // The centred windows are centred on the main window's screen.
  void CentredOnTheMainWindowsScreen_data() {
    QTest::addColumn<TWindowOf>("WindowOf");
    // The rows hold functions because no program exists yet when the data is built. Each lambda is
    // wrapped in TWindowOf since the type of the value must match that of the column.
    QTest::newRow("new route") << TWindowOf([](TProgram& P) -> QWidget* { return P.NewRouteWizard.get(); });
    QTest::newRow("edit route") << TWindowOf([](TProgram& P) -> QWidget* { return P.PagesDlg.get(); });
    QTest::newRow("open database") << TWindowOf([](TProgram& P) -> QWidget* { return P.OpenDatabaseDlg.get(); });
    QTest::newRow("new database") << TWindowOf([](TProgram& P) -> QWidget* { return P.NewDatabaseDlg.get(); });
  }
  void CentredOnTheMainWindowsScreen() {
    QFETCH(TWindowOf, WindowOf);
    TProgramFixture F;
    F.StartWithMainAt(QPoint(1500, 200));
    QWidget* Window = WindowOf(*F.Program);
    ShowModeless(Window);
    QVERIFY(QTest::qWaitForWindowExposed(Window));
    // QRect::center() rounds to whole pixels, here to 2239,539, so a frame of odd or even size may
    // be off by one each way.
    const QPoint Off = Window->frameGeometry().center() - RightScreen.center();
    QVERIFY2(qAbs(Off.x()) <= 1 && qAbs(Off.y()) <= 1, qPrintable(QString("%1,%2").arg(Off.x()).arg(Off.y())));
  }

  // Places, sizes and the search window's state come back in the next run;
  // the two keys of [Main] stay as they were.
  void PlacesKeptBetweenRuns() {
    TProgramFixture F;
    {
      TMainForm& Main = F.StartWithMainAt(QPoint(1500, 60));
      TProgram& P = *F.Program;
      Main.FindRouteMenuItem->trigger();
      // Moved after the menu item has opened it, since opening chooses a place of its own beside
      // the main window.
      P.SearchForm->move(1700, 300);
      P.SearchForm->resize(820, 640);
      P.SearchForm->Combobox->setCurrentText("Friday");
      P.SearchForm->BrowserCheckBox->setChecked(true);
      Main.EditRouteMenuItem->trigger();
      P.PagesDlg->resize(640, 500);
      // Ends the first run. The file is read only after this, and Main and P, which now dangle, go
      // out of scope with the block.
      F.Program.reset();
    }
    QFile File(F.SettingsPath);
    QVERIFY(File.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(File.readAll());
    // One string across the lines, so it also proves that the section begins with these two keys,
    // with nothing between them.
    QVERIFY2(Text.contains("[Main]\nDatabase=" + F.Folder.Path("velmont") + "\nURL=" + DefaultQueryURL + "\n"),
             qPrintable(Text));
    QVERIFY2(Text.contains("SearchForm=1700,300,820,640\n"), qPrintable(Text));
    QVERIFY2(Text.contains("WeekDay=Friday\n") && Text.contains("LaunchBrowser=1\n"), qPrintable(Text));
    // Only the corner is compared, as the test never sets the main window's size.
    QVERIFY2(Text.contains("MainForm=1500,60,"), qPrintable(Text));
    QVERIFY2(!Text.contains("NewRouteWizard="), qPrintable(Text));  // never shown: nothing to keep

    F.Start();
    TProgram& P = *F.Program;
    QCOMPARE(P.MainForm->frameGeometry().topLeft(), QPoint(1500, 60));
    P.MainForm->show();
    P.MainForm->FindRouteMenuItem->trigger();
    // Beside the main window its top would be 60; 300 shows that the kept place was used.
    QCOMPARE(P.SearchForm->frameGeometry().topLeft(), QPoint(1700, 300));
    QCOMPARE(P.SearchForm->size(), QSize(820, 640));
    QCOMPARE(P.SearchForm->Combobox->currentText(), QString("Friday"));
    QVERIFY(P.SearchForm->BrowserCheckBox->isChecked());
    P.MainForm->EditRouteMenuItem->trigger();
    QCOMPARE(P.PagesDlg->size(), QSize(640, 500));
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  // A kept place that no screen shows any more (a screen since unplugged)
  // comes back on the main window's screen; one that makes no sense is
  // ignored.
  void KeptPlacesOffTheScreens_data() {
    QTest::addColumn<QString>("Kept");
    QTest::addColumn<bool>("Beside");
    // The desktop ends at x = 1280 + 1920 = 3200, so 5200 is on no screen. Such a place is brought
    // back onto the screen but not beside the main window, hence false.
    QTest::newRow("off every screen") << "5200,100,765,608" << false;
    QTest::newRow("above every screen") << "1500,-3000,765,608" << false;
    // Text that is no rectangle, like the empty size below, counts as no kept place, so the window
    // opens beside the main one.
    QTest::newRow("not numbers") << "left,top,765,608" << true;
    QTest::newRow("no size") << "100,100,0,0" << true;
  }
  void KeptPlacesOffTheScreens() {
    QFETCH(QString, Kept);
    QFETCH(bool, Beside);
    TProgramFixture F;
    // Written before the program starts, under the name that SettingsPath points to.
    F.Folder.MakeFile("Varnak.ini", ("[Windows]\nSearchForm=" + Kept + "\n").toUtf8());
    TMainForm& Main = F.StartWithMainAt(QPoint(1400, 100));
    Main.FindRouteMenuItem->trigger();
    TSearchForm& Search = *F.Program->SearchForm;
    QVERIFY(QTest::qWaitForWindowExposed(&Search));
    const QRect Frame = Search.frameGeometry();
    QVERIFY2(RightScreen.contains(Frame), qPrintable(QString("%1,%2").arg(Frame.x()).arg(Frame.y())));
    QCOMPARE(Frame.left() == Main.frameGeometry().right() + 1, Beside);
  }
};

}  // namespace varnak

// Two screens for the offscreen platform, before the application reads
// its platform.
int main(int Argc, char** Argv) {
  // Folder is declared before the application and so outlives it, keeping the layout file in place
  // throughout. The shared test main does not serve here, because the environment must be set
  // first.
  QTemporaryDir Folder;
  const QString Layout = Folder.filePath("screens.json");
  QFile File(Layout);
  if (!File.open(QIODevice::WriteOnly)) return 2;
  File.write(R"({"screens": [
    {"name": "Left", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]})");
  // Writes out the buffered text, so that the platform finds the whole layout when it reads the
  // file.
  File.close();
  // Qt chooses its platform while the application object is constructed; set any later, this would
  // have no effect.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + Layout).toLocal8Bit());
  varnak::TApplication Application(Argc, Argv);
  varnak::TWindowPlacesTest Tests;
  return QTest::qExec(&Tests, Argc, Argv);
}
#include "WindowPlaces_test.moc"
