/*
 * Drives a TMaskEdit with simulated keys and clicks, then checks the text it holds. Qt runs a
 * data-driven test once per row of the matching _data function, and QFETCH reads that row's
 * columns by name. EditText() gives an unfilled place as a space while displayText() gives an
 * underscore, so the two are compared separately. Each run builds its own widget, so typed text
 * doesn't carry over from one row to the next.
 */
#include "planner/ui/MaskEdit.h"

#include <QLineEdit>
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
    // A separator typed after one digit ends the hour. EditText() then moves the 8 to the
    // right-hand place, " 8.30", while the display leaves it where it was typed, "8_.30".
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
    // The field checks for digits, not for a valid time, so an hour of 25 is kept.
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
    // Starts at the first place with nothing selected, so the expected text doesn't depend on
    // where gaining focus leaves the cursor.
    Edit.home(false);
    QTest::keyClicks(&Edit, Typed);
    QCOMPARE(Edit.EditText(), EditText);
    QCOMPARE(Edit.displayText(), Shown);
  }

  // Wherever the user clicks into the field, digits go on from the places
  // typed so far (the start of an empty field).
  void ClickedDigitsGoOnFromTheTypedPlaces_data() {
    QTest::addColumn<QString>("Before");  // typed before the click
    QTest::addColumn<double>("Where");    // the click, as a part of the width
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("EditText");
    QTest::newRow("empty, right half") << "" << 0.75 << "08.30" << "08.30";
    QTest::newRow("empty, right end") << "" << 0.98 << "0830" << "08.30";
    QTest::newRow("empty, middle") << "" << 0.5 << "0830" << "08.30";
    QTest::newRow("hour typed, right end") << "08" << 0.98 << "30" << "08.30";
    QTest::newRow("empty, left end") << "" << 0.02 << "0830" << "08.30";
  }
  void ClickedDigitsGoOnFromTheTypedPlaces() {
    QFETCH(QString, Before);
    QFETCH(double, Where);
    QFETCH(QString, Typed);
    QWidget Window;
    TMaskEdit Edit(&Window);
    Edit.resize(120, Edit.sizeHint().height());
    auto* Other = new QLineEdit(&Window);
    Other->move(0, 40);
    Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    Other->setFocus();
    if (!Before.isEmpty()) {
      Edit.setFocus();
      Edit.home(false);
      QTest::keyClicks(&Edit, Before);
      Other->setFocus();
    }
    // The click lands at a fraction of the width: 0.75 of 120 pixels is x = 90. Focus is on the
    // other field until now, so this click also has to bring it in.
    QTest::mouseClick(&Edit, Qt::LeftButton, {}, QPoint(int(Edit.width() * Where), Edit.height() / 2));
    QVERIFY(Edit.hasFocus());
    QTest::keyClicks(&Edit, Typed);
    QTEST(Edit.EditText(), "EditText");
  }

  void ClearingEmptiesEveryPlace() {
    TMaskEdit Edit;
    QTest::keyClicks(&Edit, "0915");
    Edit.clear();
    // Only the digits go; the separator stays in its place.
    QCOMPARE(Edit.EditText(), QString("  .  "));
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TMaskEditTest)
#include "MaskEdit_test.moc"
