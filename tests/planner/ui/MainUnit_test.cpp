// The main window together with the start routine that creates it.
#include "planner/ui/MainUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlQueryModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>

#include "RouteDatabase.h"
#include "UiTestSupport.h"
#include <QSqlQuery>
#include "planner/ui/TimetableGrid.h"
#include "planner/data/DataMod.h"
#include "platform/Exception.h"
#include <QLabel>
#include "planner/ui/DirectoryEdit.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/OpenDatabaseUnit.h"
#include "planner/ui/Program.h"
#include "planner/ui/Search.h"
#include "planner/ui/TownComboBox.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {
namespace {

// Program is declared last and so destroyed first, while the folder, the message script and the
// recording shell it may still use are there. SettingsPath is built from Folder and has to follow
// it.
struct TProgramFixture {
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  TRecordingShell Shell;
  QString SettingsPath = Folder.Path("config/Varnak.ini");
  std::unique_ptr<TProgram> Program;

  // Kept apart from construction so that a test can first create folders or a settings file for
  // the program to find.
  void Start() { Program = std::make_unique<TProgram>(SettingsPath); }

  QString Settings() const {
    QFile File(SettingsPath);
    // The substitute text makes a failed check say that the file was missing, instead of printing
    // an empty string.
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString("(no settings file)");
  }
};

using TWindowOf = std::function<QWidget*(TProgram&)>;

// Separators come out as "-", so one comparison covers the entries, their order and their
// grouping.
QStringList Captions(const QMenu* Menu) {
  QStringList Result;
  for (const QAction* Entry : Menu->actions()) Result.append(Entry->isSeparator() ? "-" : Entry->text());
  return Result;
}

}  // namespace

class TMainFormTest : public QObject {
  Q_OBJECT

private slots:
  void MenusAndButtons() {
    TProgramFixture F;
    F.Start();
    TMainForm& Main = *F.Program->MainForm;
    Main.show();
    QCOMPARE(Main.windowTitle(), QString("Varnak"));
    QVERIFY(!(Main.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    const QList<QAction*> Menus = Main.menuBar()->actions();
    QCOMPARE(Menus.size(), 2);
    QCOMPARE(Menus[0]->text(), QString("&File"));
    QCOMPARE(Captions(Menus[0]->menu()), QStringList({"&New Database", "Open &Database", "-", "New &Route",
                                                      "Import GTFS Feed…", "&Edit Route", "-", "E&xit"}));
    QCOMPARE(Menus[1]->text(), QString("&Calculate"));
    QCOMPARE(Captions(Menus[1]->menu()), QStringList({"&Find Route", "&Help"}));
    struct TButton {
      QToolButton* Button;
      const char* Hint;
      // The place in a grid of three columns and two rows, counted from 0 and from the New
      // Database button.
      int Column, Row;
    };
    for (const TButton& B : {TButton{Main.NewDatabaseSpeedButton, "New Database", 0, 0},
                             TButton{Main.OpenDatabaseSpeedButton, "Open Database", 0, 1},
                             TButton{Main.NewRouteSpeedButton, "New Timetable", 1, 0},
                             TButton{Main.EditRouteSpeedButton, "Edit Timetable", 1, 1},
                             TButton{Main.SearchSpeedButton, "Search Route", 2, 0},
                             TButton{Main.ExitSpeedButton, "Exit", 2, 1}}) {
      QCOMPARE(B.Button->toolTip(), QString(B.Hint));
      QCOMPARE(B.Button->size(), QSize(41, 41));
      // Buttons of 41 pixels stand edge to edge: Edit Timetable, column 1 and row 1, lies 41 right
      // of and 41 below the first one.
      QCOMPARE(B.Button->x(), Main.NewDatabaseSpeedButton->x() + 41 * B.Column);
      QCOMPARE(B.Button->y(), Main.NewDatabaseSpeedButton->y() + 41 * B.Row);
      QVERIFY(!B.Button->icon().isNull());
    }
  }

  void StartCreatesEveryWindowHidden() {
    TProgramFixture F;
    F.Start();
    TProgram& P = *F.Program;
    // The windows all exist from the start and are only shown and hidden later, which is why tests
    // can reach them before any menu entry was used.
    const QList<QWidget*> Windows{P.MainForm.get(),       P.PagesDlg.get(),       P.OpenDatabaseDlg.get(),
                                  P.NewRouteWizard.get(), P.NewDatabaseDlg.get(), P.SearchForm.get()};
    for (QWidget* Window : Windows) QVERIFY(!Window->isVisible());
    // The dialogs were made after the data module had read the settings.
    QCOMPARE(P.OpenDatabaseDlg->OpenDataBaseEdit->Text(), F.Folder.Path("velmont"));
    // New Database starts with an empty field, although a database is already configured.
    QCOMPARE(P.NewDatabaseDlg->OpenDataBaseEdit->Text(), QString());
    QCOMPARE(P.RoutesDataModule->GetQueryURL(), DefaultQueryURL);
  }

  void FirstRunCreatesTheDemoDatabase() {
    TProgramFixture F;
    F.Start();
    // The velmont folder did not exist before Start, so the database in it was created by the
    // start itself.
    QVERIFY(QFileInfo(F.Folder.Path("velmont/timetable.sqlite")).isFile());
    F.Program->RoutesDataModule->OpenTownListQuery();
    QCOMPARE(F.Program->RoutesDataModule->TownListQuery()->rowCount(), 12);
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  void AnExistingFolderIsLeftAlone() {
    TProgramFixture F;
    // The folder exists but is empty: its mere existence is enough to keep the demo database from
    // being written into it.
    F.Folder.MakeFolder("velmont");
    F.Start();
    QCOMPARE(QDir(F.Folder.Path("velmont")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
  }

  void DemoFailureIsShownAndTheProgramGoesOn() {
    TProgramFixture F;
    // A first start in a folder that cannot be written (immutable: root
    // writes wherever the permissions say no).
    const std::string Folder = F.Folder.Path(".").toStdString();
    // Setting the flag needs rights and a file system that supports it; where either is lacking,
    // the test is skipped rather than failed.
    if (std::system(("chattr +i '" + Folder + "' 2>/dev/null").c_str()) != 0) QSKIP("chattr is not available");
    F.Start();
    // The results are only noted here. A failing QCOMPARE returns at once, and returning before
    // the flag is cleared would leave a folder that cannot be deleted.
    const qsizetype Shown = F.Messages.Shown.size();
    const bool Error = Shown == 1 && F.Messages.Shown[0].Kind == TMsgDlgType::mtError;
    const bool Going = F.Program->SearchForm != nullptr;
    // The program ends while the folder is still locked, so its end has to cope with that as well.
    F.Program.reset();
    QCOMPARE(std::system(("chattr -i '" + Folder + "'").c_str()), 0);
    QCOMPARE(Shown, 1);
    QVERIFY(Error);
    QVERIFY(Going);
  }

  // An unplugged drive or a renamed folder is not filled with the demo
  // routes; its first use says that it is missing.
  void AConfiguredFolderThatIsMissingStaysMissing() {
    TProgramFixture F;
    F.Folder.MakeFolder("config");
    // The settings name a folder that was not created, which differs from a first run, where no
    // folder is configured at all.
    F.Folder.MakeFile("config/Varnak.ini",
                      QString("[Main]\nDatabase=%1\n").arg(F.Folder.Path("unplugged/db")).toUtf8());
    F.Start();
    // The start itself stays silent; the complaint comes with the first read below.
    QCOMPARE(F.Messages.Texts(), QStringList());
    QVERIFY(!QFileInfo::exists(F.Folder.Path("unplugged")));
    try {
      // This call has to throw. Returning normally reaches QFAIL, and the catch then checks that
      // the message names the whole folder.
      F.Program->RoutesDataModule->OpenTownListQuery();
      QFAIL("a missing folder was read");
    } catch (const quillet::Exception& Error) {
      QCOMPARE(QString(Error.what()), "The database folder " + F.Folder.Path("unplugged/db") + " does not exist");
    }
  }

  // The rows are built before any program exists, so they hold names and a function instead of
  // pointers. The test resolves them once its own program has started.
  void EntryAndButtonShowTheSameWindow_data() {
    QTest::addColumn<QString>("Entry");
    QTest::addColumn<QString>("Button");
    QTest::addColumn<TWindowOf>("WindowOf");
    QTest::newRow("new database") << "NewDatabaseMenuItem"
                                  << "NewDatabaseSpeedButton" << TWindowOf([](TProgram& P) -> QWidget* {
                                       return P.NewDatabaseDlg.get();
                                     });
    QTest::newRow("open database") << "OpenDatabaseMenuItem"
                                   << "OpenDatabaseSpeedButton" << TWindowOf([](TProgram& P) -> QWidget* {
                                        return P.OpenDatabaseDlg.get();
                                      });
    QTest::newRow("new route") << "NewRouteMenuItem"
                               << "NewRouteSpeedButton"
                               << TWindowOf([](TProgram& P) -> QWidget* { return P.NewRouteWizard.get(); });
    QTest::newRow("edit route") << "EditRouteMenuItem"
                                << "EditRouteSpeedButton"
                                << TWindowOf([](TProgram& P) -> QWidget* { return P.PagesDlg.get(); });
    QTest::newRow("find route") << "FindRouteMenuItem"
                                << "SearchSpeedButton"
                                << TWindowOf([](TProgram& P) -> QWidget* { return P.SearchForm.get(); });
  }
  void EntryAndButtonShowTheSameWindow() {
    QFETCH(QString, Entry);
    QFETCH(QString, Button);
    QFETCH(TWindowOf, WindowOf);
    TProgramFixture F;
    F.Start();
    TMainForm& Main = *F.Program->MainForm;
    QWidget* Window = WindowOf(*F.Program);
    Main.show();
    // Turns the names from the data rows into the widgets of this program.
    const QMap<QString, QAction*> Entries{{"NewDatabaseMenuItem", Main.NewDatabaseMenuItem},
                                          {"OpenDatabaseMenuItem", Main.OpenDatabaseMenuItem},
                                          {"NewRouteMenuItem", Main.NewRouteMenuItem},
                                          {"EditRouteMenuItem", Main.EditRouteMenuItem},
                                          {"FindRouteMenuItem", Main.FindRouteMenuItem}};
    const QMap<QString, QToolButton*> Buttons{{"NewDatabaseSpeedButton", Main.NewDatabaseSpeedButton},
                                              {"OpenDatabaseSpeedButton", Main.OpenDatabaseSpeedButton},
                                              {"NewRouteSpeedButton", Main.NewRouteSpeedButton},
                                              {"EditRouteSpeedButton", Main.EditRouteSpeedButton},
                                              {"SearchSpeedButton", Main.SearchSpeedButton}};
    Entries[Entry]->trigger();
    QVERIFY(Window->isVisible());
    // The window must not block the main one, as other windows are meant to be open beside it.
    QVERIFY(!Window->isModal());
    QVERIFY(Main.isVisible());
    // Closed in between, so that the second check can only pass through the button.
    Window->close();
    QVERIFY(!Window->isVisible());
    QTest::mouseClick(Buttons[Button], Qt::LeftButton);
    QVERIFY(Window->isVisible());
    // Going from one way of opening to the other raises no message, since nothing was changed in
    // the window.
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  // Frame positions: the search window first shows at 29,1; the wizard and
  // the editor show in the middle of the screen every time, also after the
  // user moved them away in an earlier showing.
  void WindowsAppearWhereDesigned_data() {
    QTest::addColumn<TWindowOf>("WindowOf");
    QTest::addColumn<bool>("Centred");
    QTest::newRow("new route") << TWindowOf([](TProgram& P) -> QWidget* { return P.NewRouteWizard.get(); })
                               << true;
    QTest::newRow("edit route") << TWindowOf([](TProgram& P) -> QWidget* { return P.PagesDlg.get(); })
                                << true;
    QTest::newRow("find route") << TWindowOf([](TProgram& P) -> QWidget* { return P.SearchForm.get(); })
                                << false;
  }
  void WindowsAppearWhereDesigned() {
    QFETCH(TWindowOf, WindowOf);
    QFETCH(bool, Centred);
    TProgramFixture F;
    F.Start();
    QWidget* Window = WindowOf(*F.Program);
    ShowModeless(Window);
    if (!Centred) {
      // The frame is compared, not the client area, so the title bar and borders count towards the
      // position.
      QCOMPARE(Window->frameGeometry().topLeft(), QPoint(29, 1));
      return;
    }
    // Moved away and closed, the window has to return to the middle on its next showing; checking
    // just the first showing would miss a position that is remembered.
    Window->move(5, 5);
    Window->close();
    ShowModeless(Window);
    const QRect Frame = Window->frameGeometry();
    const QRect Area = Window->screen()->availableGeometry();
    QVERIFY(Frame.left() >= Area.left() && Frame.top() >= Area.top());
    // Halving odd sizes can put the centres one pixel apart. A window larger than the screen's
    // free area cannot be centred and stands against the left or top edge instead, which the
    // second half of each check allows.
    const QPoint Off = Frame.center() - Area.center();
    QVERIFY2(qAbs(Off.x()) <= 1 || Frame.left() == Area.left(), qPrintable(QString::number(Off.x())));
    QVERIFY2(qAbs(Off.y()) <= 1 || Frame.top() == Area.top(), qPrintable(QString::number(Off.y())));
  }

  void FindRouteTwiceKeepsOneSearchWindow() {
    TProgramFixture F;
    F.Start();
    TMainForm& Main = *F.Program->MainForm;
    Main.FindRouteMenuItem->trigger();
    // Serves as a mark: if the second trigger made a new window or refilled the lists, the chosen
    // index would be lost.
    F.Program->SearchForm->DepartureComboBox->setCurrentIndex(2);
    Main.FindRouteMenuItem->trigger();
    int SearchWindows = 0;
    // The list of top-level widgets includes hidden ones, so a second search window would be
    // counted even when not visible.
    for (QWidget* Window : QApplication::topLevelWidgets())
      SearchWindows += dynamic_cast<TSearchForm*>(Window) != nullptr;
    QCOMPARE(SearchWindows, 1);
    QVERIFY(F.Program->SearchForm->isVisible());
    QCOMPARE(F.Program->SearchForm->DepartureComboBox->currentIndex(), 2);
  }

  // The status line shows the open database's folder, and follows the
  // open-database and new-database dialogs.
  void StatusLineShowsTheDatabaseFolder() {
    TProgramFixture F;
    F.Folder.MakeFolder("other");
    F.Start();
    TProgram& P = *F.Program;
    TMainForm& Main = *P.MainForm;
    Main.show();
    // The tool tip carries the whole path, while the label may hold just its end, so the two are
    // checked differently.
    const QString Velmont = QDir::toNativeSeparators(F.Folder.Path("velmont"));
    QCOMPARE(Main.DatabaseDirLabel->toolTip(), Velmont);
    QVERIFY(Main.DatabaseDirLabel->isVisible());
    // As much of the end of the path as the line holds.
    const QString Shown = Main.DatabaseDirLabel->text();
    QVERIFY2(Shown.endsWith("velmont"), qPrintable(Shown));
    QVERIFY(Main.DatabaseDirLabel->fontMetrics().horizontalAdvance(Shown) <= Main.width());
    Main.OpenDatabaseMenuItem->trigger();
    // A relative name is taken from the current folder, which the fixture provides; the tool tip
    // then shows the full path.
    P.OpenDatabaseDlg->OpenDataBaseEdit->SetText("other");
    QTest::mouseClick(P.OpenDatabaseDlg->OKBtn, Qt::LeftButton);
    QCOMPARE(Main.DatabaseDirLabel->toolTip(), QDir::toNativeSeparators(F.Folder.Path("other")));
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  // Wide enough for the whole caption in a title bar's bold font, centred
  // between an icon and three buttons on either side, of a fixed size that
  // a request to maximise leaves alone.
  void FixedSizeAndTitle() {
    TProgramFixture F;
    F.Start();
    TMainForm& Main = *F.Program->MainForm;
    Main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main));
    const QSize Size = Main.size();
    // Equal minimum and maximum sizes are what fixes the window's size.
    QCOMPARE(Main.minimumSize(), Size);
    QCOMPARE(Main.maximumSize(), Size);
    QFont Bold = QApplication::font("QMdiSubWindowTitleBar");
    Bold.setBold(true);
    Bold.setPointSizeF(Bold.pointSizeF() * 1.25);
    const QFontMetrics Title(Bold);
    // Room for three squares on either side of the caption, six in all, each as wide as the
    // title's height but at least 24 pixels. With a title 20 high that is 144 pixels beside the
    // caption.
    QVERIFY(Size.width() >= Title.horizontalAdvance(Main.windowTitle()) + 6 * std::max(24, Title.height()));
    Main.showMaximized();
    // Lets the request to maximise take effect, if it is going to, before the size is compared.
    QCoreApplication::processEvents();
    QVERIFY(!Main.isMaximized());
    QCOMPARE(Main.size(), Size);
  }

  // A help page that the desktop cannot open is told, naming the page.
  void HelpThatCannotBeOpened() {
    // Stands in for a desktop without a viewer, and words its error with OpenFailureText so that
    // the message below can be compared exactly.
    struct TFailingShell final : TShell {
      void Open(const QUrl& Url) override {
        throw quillet::Exception(OpenFailureText(Url, "no viewer").toStdString());
      }
    } Failing;
    TProgramFixture F;
    F.Start();
    // Replaces the fixture's recording shell for this one trigger. The previous one goes back
    // before the checks, as a failing check would return and skip that step.
    TShell* Previous = SetShell(&Failing);
    F.Program->MainForm->HelpMenuItem->trigger();
    SetShell(Previous);
    QCOMPARE(F.Messages.Texts(), QStringList({"Could not open " + HelpPagePath() + ": no viewer"}));
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
  }

  void HelpPage_data() {
    QTest::addColumn<bool>("InCurrentFolder");
    QTest::newRow("current folder") << true;
    // Without a help folder in the current folder the page is taken from the installed files.
    QTest::newRow("installed copy") << false;
  }
  void HelpPage() {
    QFETCH(bool, InCurrentFolder);
    TProgramFixture F;
    if (InCurrentFolder) {
      F.Folder.MakeFolder("help");
      F.Folder.MakeFile("help/help.html", "<html></html>");
    }
    F.Start();
    F.Program->MainForm->HelpMenuItem->trigger();
    // A page in the current folder wins. Otherwise the path is built from the program's own
    // folder, and cleanPath removes the ".." so that the URLs compare equal.
    const QString Expected =
        InCurrentFolder
            ? QDir::currentPath() + "/help/help.html"
            : QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/varnak/help/help.html");
    QCOMPARE(F.Shell.Opened, QList<QUrl>({QUrl::fromLocalFile(Expected)}));
  }

  void ExitEndsTheProgramAndWritesTheSettings_data() {
    QTest::addColumn<int>("Way");
    QTest::newRow("menu entry") << 0;
    QTest::newRow("tool button") << 1;
    QTest::newRow("title bar") << 2;
  }
  void ExitEndsTheProgramAndWritesTheSettings() {
    QFETCH(int, Way);
    TProgramFixture F;
    F.Folder.MakeFolder("other");
    F.Start();
    TProgram& P = *F.Program;
    // Run blocks in the event loop, so the user's steps are queued first and carried out once the
    // loop has started. The last of them has to end the loop, or Run would not return.
    QTimer::singleShot(0, [&P, Way] {
      P.MainForm->FindRouteMenuItem->trigger();
      P.MainForm->OpenDatabaseMenuItem->trigger();
      // This URL is looked for in the settings at the end; it already names other, the folder that
      // the next steps switch to.
      P.SearchForm->URLEdit->setText("http://example.org/q?database=other");
      P.SearchForm->close();
      P.OpenDatabaseDlg->OpenDataBaseEdit->SetText("other");
      QTest::mouseClick(P.OpenDatabaseDlg->OKBtn, Qt::LeftButton);
      // The wizard is left open on purpose: with nothing entered it must neither ask nor hold up
      // the end.
      P.MainForm->NewRouteMenuItem->trigger();
      if (Way == 0) P.MainForm->ExitMenuItem->trigger();
      if (Way == 1) QTest::mouseClick(P.MainForm->ExitSpeedButton, Qt::LeftButton);
      if (Way == 2) P.MainForm->close();
    });
    QCOMPARE(P.Run(), 0);
    QCOMPARE(F.Messages.Texts(), QStringList());
    // Still visible, which shows that the program does not wait for its last window to close.
    QVERIFY(P.NewRouteWizard->isVisible());
    // The program is destroyed before the file is read, so that settings written on the way out
    // are in it.
    F.Program.reset();
    const QString Settings = F.Settings();
    QVERIFY2(Settings.contains("[Main]"), qPrintable(Settings));
    QVERIFY2(Settings.contains("Database=" + F.Folder.Path("other") + "\n"), qPrintable(Settings));
    QVERIFY2(Settings.contains("URL=http://example.org/q?database=other\n"), qPrintable(Settings));
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  // Ending the program with a run not stored yet, in the route editor or in
  // the wizard, asks first; the answer is carried out before the end.
  void ExitAsksAboutWorkNotStored_data() {
    QTest::addColumn<bool>("Wizard");
    QTest::addColumn<bool>("Yes");
    for (bool Wizard : {false, true})
      for (bool Yes : {false, true})
        QTest::addRow("%s, %s", Wizard ? "wizard" : "route editor", Yes ? "yes" : "no") << Wizard << Yes;
  }
  void ExitAsksAboutWorkNotStored() {
    QFETCH(bool, Wizard);
    QFETCH(bool, Yes);
    TProgramFixture F;
    F.Start();
    TProgram& P = *F.Program;
    // In the wizard this is the name of the first route entered; for the editor it is replaced by
    // the first route in the chooser.
    QString Route = "North";
    // Captures by reference work here because the locals live until Run has returned, and the step
    // runs within it.
    QTimer::singleShot(0, [&] {
      TTimetableGrid* Grid = nullptr;
      if (Wizard) {
        P.MainForm->NewRouteMenuItem->trigger();
        QVERIFY(QTest::qWaitForWindowActive(P.NewRouteWizard.get()));
        EnterRoute(*P.NewRouteWizard, {"A", "B"}, "North", "South");
        // Next leads on to the grid for the first route's runs.
        QTest::mouseClick(P.NewRouteWizard->NextButton, Qt::LeftButton);
        Grid = P.NewRouteWizard->RoutesDBGrid;
      } else {
        P.MainForm->EditRouteMenuItem->trigger();
        QVERIFY(QTest::qWaitForWindowActive(P.PagesDlg.get()));
        Route = P.PagesDlg->ComboBox->itemText(0);
        // Called directly with the entry's index, to open the route without typing its name.
        P.PagesDlg->ComboBoxChange(0);
        Grid = P.PagesDlg->DBGrid;
      }
      // The row after the last one, so a new run is begun and left pending; no key leaves the row.
      TypeIntoCell(*Grid, Grid->model()->rowCount(), 0, "latebus");
      F.Messages.Answer(Yes ? TModalResult::mrYes : TModalResult::mrNo);
      P.MainForm->close();
    });
    QCOMPARE(P.Run(), 0);
    QCOMPARE(F.Messages.Texts(), QStringList({"Do you want to save changes?"}));
    QSqlQuery Query(P.RoutesDataModule->Database());
    // Counts the route's table in the schema, since the wizard's route may not have been stored at
    // all.
    QVERIFY(Query.exec("SELECT count(*) FROM sqlite_schema WHERE name = '" + Route + "'"));
    QVERIFY(Query.next());
    // Answering No in the wizard leaves no table behind. In the editor the route existed before,
    // so its table is there with either answer.
    QCOMPARE(Query.value(0).toInt(), Wizard && !Yes ? 0 : 1);
    // Without the table the next query would fail rather than count 0.
    if (Wizard && !Yes) return;
    // The name is quoted as an SQL identifier, because in the editor's case it comes from the demo
    // database.
    QVERIFY(Query.exec("SELECT count(*) FROM \"" + Route + "\" WHERE VEHICLE = 'latebus'"));
    QVERIFY(Query.next());
    QCOMPARE(Query.value(0).toInt(), Yes ? 1 : 0);
  }

  // Started on one database and switched to another, New Database offers
  // neither; typed over the open one, its question names that folder, and
  // Yes leaves no route table behind.
  void NewDatabaseOffersNoFolderOfItsOwn() {
    TProgramFixture F;
    F.Start();
    TProgram& P = *F.Program;
    F.Folder.MakeFolder("other");
    // A second database with one route, opened after the start: both folders are now known to the
    // program, and New Database must suggest neither of them.
    P.RoutesDataModule->SetDatabaseDir("other");
    P.RoutesDataModule->CreateDatabase();
    P.RoutesDataModule->CreateTable("North", {"A", "B"});
    P.MainForm->NewDatabaseMenuItem->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(P.NewDatabaseDlg.get()));
    QCOMPARE(P.NewDatabaseDlg->OpenDataBaseEdit->Text(), QString());
    QTest::mouseClick(P.NewDatabaseDlg->CancelBtn, Qt::LeftButton);
    P.MainForm->NewDatabaseMenuItem->trigger();
    // Typed key by key into the field's line edit, as a user would name a folder that is already
    // in use.
    QTest::keyClicks(P.NewDatabaseDlg->OpenDataBaseEdit->Edit, "other");
    F.Messages.Answer(TModalResult::mrYes);
    QTest::mouseClick(P.NewDatabaseDlg->OKBtn, Qt::LeftButton);
    QCOMPARE(F.Messages.Texts().size(), 1);
    QVERIFY2(F.Messages.Texts()[0].contains(QDir::toNativeSeparators(F.Folder.Path("other"))),
             qPrintable(F.Messages.Texts()[0]));
    QSqlQuery Query(P.RoutesDataModule->Database());
    // group_concat joins the table names into one string, so a route table left over would show in
    // the comparison.
    QVERIFY(Query.exec("SELECT group_concat(name) FROM sqlite_schema WHERE type = 'table'"));
    QVERIFY(Query.next());
    QCOMPARE(Query.value(0).toString(), QString("routestowns"));
    // The start-up database is untouched.
    P.RoutesDataModule->SetDatabaseDir(F.Folder.Path("velmont"));
    P.RoutesDataModule->OpenRoutesQuery();
    QVERIFY(P.RoutesDataModule->RoutesQuery()->rowCount() > 0);
  }

  // The search window's towns and URL follow every change of the database
  // made in the other windows while it is shown.
  void TheSearchWindowFollowsTheDatabase() {
    TProgramFixture F;
    F.Start();
    TProgram& P = *F.Program;
    F.Folder.MakeFolder("other");
    {
      TMessageQuestions Questions;
      // A second module prepares the other database without touching the program's own. The block
      // ends it before the program opens that folder.
      TRoutesDataModule Other(F.Folder.Path("none.ini"), Questions, TSettingsWrite::Never);
      Other.SetDatabaseDir(F.Folder.Path("other"));
      Other.CreateDatabase();
      Other.CreateTable("Ferry", {"Port Lae", "Sandy Cove"});
    }
    P.MainForm->FindRouteMenuItem->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(P.SearchForm.get()));
    // Reads the list anew on each call, which QTRY_COMPARE needs: it repeats the call until the
    // towns match or its time is up.
    const auto Towns = [&P] {
      QStringList Shown;
      for (int Index = 0; Index < P.SearchForm->DepartureComboBox->count(); ++Index)
        Shown << P.SearchForm->DepartureComboBox->itemText(Index);
      return Shown;
    };
    QCOMPARE(Towns().size(), 12);
    QVERIFY(P.SearchForm->URLEdit->text().endsWith("?database=velmont"));
    P.MainForm->OpenDatabaseMenuItem->trigger();
    P.OpenDatabaseDlg->OpenDataBaseEdit->SetText("other");
    QTest::mouseClick(P.OpenDatabaseDlg->OKBtn, Qt::LeftButton);
    // The search window may follow a little after the click has returned, hence the waiting
    // comparison.
    QTRY_COMPARE(Towns(), QStringList({"Port Lae", "Sandy Cove"}));
    QVERIFY2(P.SearchForm->URLEdit->text().endsWith("?database=other"), qPrintable(P.SearchForm->URLEdit->text()));
    P.MainForm->NewRouteMenuItem->trigger();
    QVERIFY(QTest::qWaitForWindowActive(P.NewRouteWizard.get()));
    // Sandy Cove is already in the database and must not be listed twice; Marrow Bay is new, so
    // two towns become three.
    EnterRoute(*P.NewRouteWizard, {"Sandy Cove", "Marrow Bay"}, "Bus", "Sub");
    // The wizard goes through both directions, Bus and Sub, before OK stores them.
    QTest::mouseClick(P.NewRouteWizard->NextButton, Qt::LeftButton);
    QTest::mouseClick(P.NewRouteWizard->NextButton, Qt::LeftButton);
    QTest::mouseClick(P.NewRouteWizard->OKBtn, Qt::LeftButton);
    QTRY_COMPARE(Towns(), QStringList({"Marrow Bay", "Port Lae", "Sandy Cove"}));
    // The folder holds no database yet, so creating one there asks nothing, and no answer is
    // queued.
    F.Folder.MakeFolder("empty");
    P.MainForm->NewDatabaseMenuItem->trigger();
    P.NewDatabaseDlg->OpenDataBaseEdit->SetText("empty");
    QTest::mouseClick(P.NewDatabaseDlg->OKBtn, Qt::LeftButton);
    // A new database has no towns: the list has to be emptied, not left with those of the last
    // one.
    QTRY_COMPARE(Towns(), QStringList());
    QVERIFY(P.SearchForm->URLEdit->text().endsWith("?database=empty"));
    QCOMPARE(F.Messages.Texts(), QStringList());
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TMainFormTest)
#include "MainUnit_test.moc"
