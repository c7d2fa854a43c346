// Pictures of the wizard's three pages and of the editor with a filled grid,
// written to the build folder (screenshots/) for a person to look at; the
// test checks that each picture shows the window at its designed size.

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "RouteDatabase.h"
#include "UiTestSupport.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/TimetableGrid.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {

// Messages and Database live for the whole suite, not for one test. Qt Test runs the slots in the
// order of declaration, and EditorWithAFilledGrid relies on the Coast table and the run that
// WizardPages leaves behind, so it cannot run alone or first.
class WindowShotsTest : public QObject {
  Q_OBJECT

  TScriptedMessages Messages;
  TRouteDatabase Database;
  QDir Folder{QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots")};

  // Pending events are handled first, so the picture shows the latest input. A wrong size returns
  // from here before the picture is saved, but the calling test goes on.
  void Save(QWidget& Window, const QString& Name, QSize Size) {
    QCoreApplication::processEvents();
    const QImage Picture = Window.grab().toImage();
    QCOMPARE(Picture.size(), Size);
    QVERIFY(Picture.save(Folder.filePath(Name + ".png")));
  }

private slots:
  // Creates the screenshots folder itself, with its parents; one that exists already is fine.
  void initTestCase() { QVERIFY(Folder.mkpath(".")); }

  void WizardPages() {
    TNewRouteWizard Wizard(*Database.Module);
    ShowModeless(&Wizard);
    QVERIFY(QTest::qWaitForWindowActive(&Wizard));
    EnterRoute(Wizard, {"Velmont", "Old Bridge", "Harbour"}, "Coast", "CoastBack");
    // Left in the field without Enter, so it is seen in the picture but does not become a fourth
    // town.
    QTest::keyClicks(Wizard.TownsEdit, "Castle Hill");
    Save(Wizard, "wizard-1-routes", {800, 527});
    QTest::mouseClick(Wizard.NextButton, Qt::LeftButton);
    TypeIntoCell(*Wizard.RoutesDBGrid, 0, 0, "bus 12");
    TypeIntoCell(*Wizard.RoutesDBGrid, 0, 1, "7.05");
    TypeIntoCell(*Wizard.RoutesDBGrid, 0, 2, "7.40");
    TypeIntoCell(*Wizard.RoutesDBGrid, 0, 3, "8.15");
    // Column 0 is the vehicle, 1 to 3 are the towns and 4 the days.
    TypeIntoCell(*Wizard.RoutesDBGrid, 0, 4, "mtwhf");
    Save(Wizard, "wizard-2-nodes", {800, 527});
    QTest::mouseClick(Wizard.NextButton, Qt::LeftButton);
    Save(Wizard, "wizard-3-otherway", {800, 527});
    QTest::mouseClick(Wizard.OKBtn, Qt::LeftButton);
    QVERIFY(Messages.Shown.isEmpty());
  }

  void EditorWithAFilledGrid() {
    Database.Rows(
        "INSERT INTO Coast VALUES ('bus 14', '09:05:00', '09:40:00', '10:15:00', 'mtwhf', ''),"
        "('bus 16', '12:05:00', '12:40:00', '13:15:00', 'su', 'weekends'),"
        "('night', '23:30:00', '23:55:00', '00:20:00', '', 'request stops')");
    TPagesDlg Editor;
    Editor.SetDataModule(*Database.Module);
    ShowModeless(&Editor);
    QVERIFY(QTest::qWaitForWindowActive(&Editor));
    Editor.ComboBox->setFocus();
    QTest::keyClicks(Editor.ComboBox, "Coast");
    QTest::keyClick(Editor.ComboBox, Qt::Key_Return);
    // One run from WizardPages and the three inserted above.
    QCOMPARE(Editor.DBGrid->model()->rowCount(), 4);
    Editor.DBGrid->setCurrentIndex(Editor.DBGrid->model()->index(1, 1));
    Save(Editor, "editor-filled-grid", {583, 438});
    QVERIFY(Messages.Shown.isEmpty());
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::WindowShotsTest)
#include "WindowShots_test.moc"
