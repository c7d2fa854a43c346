// The search window's town field as people type into it: the popup offers
// the towns the typed words match (or the nearest names), and leaving the
// field chooses the town the text names, or refuses it with suggestions.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "UiTestSupport.h"
#include "planner/ui/TownComboBox.h"

namespace varnak {

class TTownComboBoxTest : public QObject {
  Q_OBJECT

  // Column names, as routestowns holds them.
  const QStringList Columns{"Flushing-Main_St", "Atlantic_Terminal", "Atlantic_Av-Barclays_Ctr", "86_St_(4_5_6)",
                            "86_St_(R)",        "Saint-Étienne",     "Main_St",                  "Fennick"};

  // A shown box with the towns, the field focused and Typed typed into it.
  void Type(TTownComboBox& Box, const QString& Typed) {
    Box.SetTowns(Columns);
    Box.resize(257, Box.sizeHint().height());  // as wide as the search window's
    Box.show();
    QVERIFY(QTest::qWaitForWindowActive(&Box));
    Box.setFocus();
    QTest::keyClicks(Box.lineEdit(), Typed);
  }

  static QStringList PopupTowns(const TTownComboBox& Box) {
    const QAbstractItemModel* Offered = Box.completer()->popup()->model();
    QStringList Towns;
    for (int Row = 0; Row < Offered->rowCount(); ++Row) Towns.append(Offered->index(Row, 0).data().toString());
    return Towns;
  }

  // Saves a picture of Widget under File in the folder VARNAK_SCREENSHOTS
  // names, when it is set.
  static void Shoot(QWidget& Widget, const QString& File) {
    if (qEnvironmentVariableIsSet("VARNAK_SCREENSHOTS"))
      QVERIFY(Widget.grab().save(QDir(qEnvironmentVariable("VARNAK_SCREENSHOTS")).filePath(File)));
  }

  // Takes the focus away from the box, as a click elsewhere does.
  static void Leave(TTownComboBox& Box) {
    Box.completer()->popup()->hide();
    Box.clearFocus();
  }

private slots:
  void TypingOffersTheTownsOfTheWords_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QStringList>("Offered");
    QTest::newRow("words in any order") << "main flush" << QStringList{"Flushing-Main St"};
    QTest::newRow("without accents") << "etienne" << QStringList{"Saint-Étienne"};
    QTest::newRow("hyphen as blank") << "saint etienne" << QStringList{"Saint-Étienne"};
    QTest::newRow("underscore as blank") << "main_st" << QStringList{"Flushing-Main St", "Main St"};
    QTest::newRow("in list order") << "st 86" << QStringList{"86 St (4 5 6)", "86 St (R)"};
    QTest::newRow("nothing matches: the nearest") << "atlantc termnal" << QStringList{"Atlantic Terminal"};
  }
  void TypingOffersTheTownsOfTheWords() {
    QFETCH(QString, Typed);
    QFETCH(QStringList, Offered);
    TTownComboBox Box;
    Type(Box, Typed);
    QCOMPARE(PopupTowns(Box), Offered);
    QVERIFY(Box.completer()->popup()->isVisible());
    Shoot(*Box.completer()->popup(), QString("town-offer-%1.png").arg(QTest::currentDataTag()).replace(' ', '-').remove(':'));
    // The first town offered is taken from the popup.
    QTest::keyClick(Box.completer()->popup(), Qt::Key_Down);
    QTest::keyClick(Box.completer()->popup(), Qt::Key_Return);
    QCOMPARE(Box.currentText(), Offered.front());
    QCOMPARE(Box.SelectedTown(), Columns[Columns.indexOf(QString(Offered.front()).replace(' ', '_'))]);
  }

  void LeavingChoosesTheTownTheTextNames_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Chosen");
    QTest::addColumn<QString>("Refusal");
    QTest::newRow("case") << "FENNICK" << "Fennick" << "";
    QTest::newRow("words in any order") << "main st flushing" << "Flushing-Main_St" << "";
    QTest::newRow("a whole name first") << "main st" << "Main_St" << "";
    QTest::newRow("beginnings of words") << "atl term" << "Atlantic_Terminal" << "";
    QTest::newRow("ambiguous") << "86 st" << ""
                               << "The town '86 st' is ambiguous. Did you mean: 86 St (R), 86 St (4 5 6)?";
    QTest::newRow("unknown, with the nearest")
        << "fenwick" << "" << "The town 'fenwick' is not in the timetables. Did you mean: Fennick?";
    QTest::newRow("unknown") << "Zembla" << "" << "The town 'Zembla' is not in the timetables";
  }
  void LeavingChoosesTheTownTheTextNames() {
    QFETCH(QString, Typed);
    QFETCH(QString, Chosen);
    QFETCH(QString, Refusal);
    TTownComboBox Box;
    Type(Box, Typed);
    Leave(Box);
    QCOMPARE(Box.SelectedTown(), Chosen);
    QCOMPARE(Box.currentText(), Chosen.isEmpty() ? QString() : QString(Chosen).replace('_', ' '));
    QCOMPARE(Box.lineEdit()->placeholderText(), Refusal);
    QCOMPARE(Box.toolTip(), Refusal);
  }

  // A refusal stays until a town is chosen.
  void ChoosingATownClearsTheRefusal() {
    TTownComboBox Box;
    Type(Box, "Zembla");
    Leave(Box);
    QVERIFY(!Box.lineEdit()->placeholderText().isEmpty());
    Shoot(Box, "town-refused.png");
    Box.setFocus();
    QTest::keyClicks(Box.lineEdit(), "etienne");
    Leave(Box);
    QCOMPARE(Box.SelectedTown(), QString("Saint-Étienne"));
    QCOMPARE(Box.lineEdit()->placeholderText(), QString());
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TTownComboBoxTest)
#include "TownComboBox_test.moc"
