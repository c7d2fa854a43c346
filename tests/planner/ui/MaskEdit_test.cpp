/*
 * Types into a masked time field with two places for the hour and two for the minutes, then
 * compares two views of it. EditText() gives the value with spaces in the unfilled places, while
 * displayText() is what the user sees, with underscores there. The mask limits which characters
 * fit and how many, not whether they make a real time.
 */
#include "planner/ui/MaskEdit.h"

#include <QTest>

#include "UiTestSupport.h"

namespace varnak {

class TMaskEditTest : public QObject {
  Q_OBJECT

private slots:
  void TypedTextGivesTheEditText_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("EditText");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("nothing") << ""
                             << "  .  "
                             << "__.__";
    QTest::newRow("full time") << "0830"
                               << "08.30"
                               << "08.30";
    QTest::newRow("typed separator") << "08.30"
                                     << "08.30"
                                     << "08.30";
    // The typed separator jumps to the minutes. The lone hour digit is right-aligned in the value
    // but stays at the left on screen.
    QTest::newRow("one hour digit") << "8.30"
                                    << " 8.30"
                                    << "8_.30";
    QTest::newRow("hour only") << "12"
                               << "12.  "
                               << "12.__";
    QTest::newRow("letters refused") << "ab12cd34"
                                     << "12.34"
                                     << "12.34";
    QTest::newRow("too many digits") << "123456"
                                     << "12.34"
                                     << "12.34";
    // Hour 25 is kept.
    QTest::newRow("out of range kept") << "2500"
                                       << "25.00"
                                       << "25.00";
  }
  void TypedTextGivesTheEditText() {
    QFETCH(QString, Typed);
    QFETCH(QString, EditText);
    QFETCH(QString, Shown);
    TMaskEdit Edit;
    Edit.show();
    Edit.setFocus();
    // Puts the cursor on the first place, so the keys fill the mask from the left.
    Edit.home(false);
    QTest::keyClicks(&Edit, Typed);
    QCOMPARE(Edit.EditText(), EditText);
    QCOMPARE(Edit.displayText(), Shown);
  }

  void ClearingEmptiesEveryPlace() {
    TMaskEdit Edit;
    QTest::keyClicks(&Edit, "0915");
    Edit.clear();
    QCOMPARE(Edit.EditText(), QString("  .  "));
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TMaskEditTest)
#include "MaskEdit_test.moc"
