// Grabs every window of the program, as the user first meets it, into PNG
// files: the folder named by VARNAK_SCREENSHOTS, or "screenshots" under the
// test's working folder. scripts/screenshots.sh refreshes docs/screenshots
// with it.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "UiTestSupport.h"
#include "planner/ui/DirectoryEdit.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/MainUnit.h"
#include "planner/ui/MaskEdit.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/OpenDatabaseUnit.h"
#include "planner/ui/Program.h"
#include "planner/ui/Search.h"
#include "planner/ui/TownComboBox.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {

class TScreenshotsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    FOutput = qEnvironmentVariable("VARNAK_SCREENSHOTS", QDir::current().filePath("screenshots"));
    QVERIFY(QDir().mkpath(FOutput));
  }

  void EveryWindow() {
    TCurrentFolder Folder;
    TScriptedMessages Messages;
    TProgram Program(Folder.Path("Varnak.ini"));
    TMainForm& Main = *Program.MainForm;
    Main.show();
    Save(Main, "main");

    QMenu* FileMenu = Main.menuBar()->actions()[0]->menu();
    FileMenu->popup(Main.mapToGlobal(QPoint(0, Main.menuBar()->height())));
    Save(*FileMenu, "main-file-menu");
    FileMenu->hide();

    Main.FindRouteMenuItem->trigger();
    TSearchForm& Search = *Program.SearchForm;
    Search.DepartureComboBox->SelectTown("Port_Ellin");
    Search.ArrivalComboBox->SelectTown("Tillbury");
    Search.Combobox->setCurrentText("Wednesday");
    Search.HourEdit->setFocus();
    QTest::keyClicks(Search.HourEdit, "0830");
    Search.SearchButtonClick();
    QCOMPARE(Messages.Texts(), QStringList());
    QVERIFY(Search.ListView->topLevelItemCount() > 1);
    Save(Search, "search");
    // The journey planner on the same question: the set, with 2 minutes for
    // each change.
    Search.FewestChangesCheckBox->setChecked(true);
    Search.ChangeTimeSpinBox->setValue(2);
    Search.SearchButtonClick();
    QCOMPARE(Messages.Texts(), QStringList());
    QVERIFY(Search.ListView->topLevelItemCount() > 1);
    Save(Search, "search-fewest-changes");
    Search.FewestChangesCheckBox->setChecked(false);
    Search.ChangeTimeSpinBox->setValue(0);

    // The folder fields as a user fills them (the program's own folder here
    // is a temporary one).
    Main.OpenDatabaseMenuItem->trigger();
    Program.OpenDatabaseDlg->OpenDataBaseEdit->SetText("velmont");
    Save(*Program.OpenDatabaseDlg, "open-database");
    Main.NewDatabaseMenuItem->trigger();
    Program.NewDatabaseDlg->OpenDataBaseEdit->SetText("timetables/2027");
    Save(*Program.NewDatabaseDlg, "new-database");
    Main.NewRouteMenuItem->trigger();
    Save(*Program.NewRouteWizard, "new-route-wizard");
    Main.EditRouteMenuItem->trigger();
    Program.PagesDlg->ComboBox->setCurrentIndex(Program.PagesDlg->ComboBox->findText("RedEast"));
    Program.PagesDlg->ComboBoxChange(Program.PagesDlg->ComboBox->currentIndex());
    Save(*Program.PagesDlg, "route-editor");
    QCOMPARE(Messages.Texts(), QStringList());
  }

private:
  void Save(QWidget& Window, const QString& Name) {
    QCoreApplication::processEvents();
    const QImage Picture = Window.grab().toImage();
    QVERIFY(!Picture.isNull());
    QVERIFY2(Colours(Picture) > 2, qPrintable(Name + " drew nothing"));
    const QString FileName = QDir(FOutput).filePath(Name + ".png");
    QVERIFY2(Picture.save(FileName), qPrintable(FileName));
  }

  // How many colours Picture shows, counted up to 3.
  static int Colours(const QImage& Picture) {
    QList<QRgb> Seen;
    for (int Y = 0; Y < Picture.height(); ++Y)
      for (int X = 0; X < Picture.width() && Seen.size() < 3; ++X)
        if (!Seen.contains(Picture.pixel(X, Y))) Seen.append(Picture.pixel(X, Y));
    return static_cast<int>(Seen.size());
  }

  QString FOutput;
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TScreenshotsTest)
#include "Screenshots_test.moc"
