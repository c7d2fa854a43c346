/*
 * Types into a line edit through a key filter and checks what gets through, how often a refused
 * key beeps and which key releases are reported. The beep is replaced by a counter for the whole
 * run, while the field, its filter, the counter and the list of releases start anew for each test.
 * Pasted text is covered by a second rule that one test adds to the field.
 */
#include "planner/ui/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "UiTestSupport.h"

namespace varnak {

namespace {
// Kept outside the class because CountBeep, handed over as a plain function, has no object to
// count in.
int Beeps = 0;
void CountBeep() { ++Beeps; }
}  // namespace

// A route-name field: its keys go through NameKeyAccepted and the beeps and
// key releases are counted.
class KeyFilterTest : public QObject {
  Q_OBJECT

  QLineEdit* Edit = nullptr;
  QList<int> Released;
  TBeep Previous = nullptr;

private slots:
  // SetBeep returns the beep it replaces, which is kept so that cleanupTestCase can put it back.
  void initTestCase() { Previous = SetBeep(CountBeep); }
  void cleanupTestCase() { SetBeep(Previous); }
  void init() {
    Edit = new QLineEdit;
    Beeps = 0;
    Released.clear();
    new TKeyFilter(Edit, NameKeyAccepted, [this](int Key) { Released << Key; });
  }
  void cleanup() { delete Edit; }

  void TypedTextKeepsOnlyLetters_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Refused");
    // The space and the 7 are refused, one beep each.
    QTest::newRow("bus 7") << "bus 7"
                           << "bus" << 2;
    // keyClicks sends the characters without a Shift press, so the capitals cost no beep here.
    QTest::newRow("mixed case") << "NorthWay"
                                << "NorthWay" << 0;
    QTest::newRow("punctuation") << "a-b.c_d"
                                 << "abcd" << 3;
    QTest::newRow("digits only") << "0123456789"
                                 << "" << 10;
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Å") << "" << 1;
  }
  void TypedTextKeepsOnlyLetters() {
    QFETCH(QString, Typed);
    QTest::keyClicks(Edit, Typed);
    QTEST(Edit->text(), "Text");
    QTEST(Beeps, "Refused");
  }

  // A keyboard sends the Shift press before the letter, so a capital costs
  // one beep for Shift and passes.
  void ShiftBeepsButACapitalPasses() {
    QTest::keyClick(Edit, Qt::Key_Shift);
    QCOMPARE(Beeps, 1);
    QTest::keyClick(Edit, 'B', Qt::ShiftModifier);
    QCOMPARE(Edit->text(), QString("B"));
    // keyClick with the Shift modifier sends a Shift press of its own before the B, which gives
    // the second beep.
    QCOMPARE(Beeps, 2);
  }

  void EditingKeysPassOthersBeep_data() {
    QTest::addColumn<int>("Key");
    QTest::addColumn<bool>("Passes");
    for (auto [Key, Name] : {std::pair{Qt::Key_Backspace, "Backspace"},
                             {Qt::Key_End, "End"},
                             {Qt::Key_Home, "Home"},
                             {Qt::Key_Left, "Left"},
                             {Qt::Key_Right, "Right"},
                             {Qt::Key_Delete, "Delete"},
                             {Qt::Key_Control, "Control"},
                             {Qt::Key_Tab, "Tab"}})
      QTest::newRow(Name) << int(Key) << true;
    // Space and Return are refused too, so a name can neither contain a gap nor be ended by Enter
    // without a beep.
    for (auto [Key, Name] : {std::pair{Qt::Key_Up, "Up"},
                             {Qt::Key_Down, "Down"},
                             {Qt::Key_Space, "Space"},
                             {Qt::Key_Return, "Return"},
                             {Qt::Key_Insert, "Insert"},
                             {Qt::Key_F1, "F1"}})
      QTest::newRow(Name) << int(Key) << false;
  }
  void EditingKeysPassOthersBeep() {
    QFETCH(int, Key);
    QFETCH(bool, Passes);
    QTest::keyClick(Edit, Qt::Key(Key));
    QCOMPARE(Beeps, Passes ? 0 : 1);
  }

  void EditingKeysMoveAndErase() {
    QTest::keyClicks(Edit, "ab");
    QTest::keyClick(Edit, Qt::Key_Home);
    // Traced: c at the start gives cab, Right and Backspace remove the a to leave cb, d typed
    // before the b gives cdb, and Delete at the start leaves db.
    QTest::keyClick(Edit, 'c');
    QTest::keyClick(Edit, Qt::Key_Right);
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClick(Edit, Qt::Key_End);
    QTest::keyClick(Edit, Qt::Key_Left);
    QTest::keyClick(Edit, 'd');
    QTest::keyClick(Edit, Qt::Key_Left);
    QTest::keyClick(Edit, Qt::Key_Left);
    QTest::keyClick(Edit, Qt::Key_Delete);
    QCOMPARE(Edit->text(), QString("db"));
    QCOMPARE(Beeps, 0);
  }

  // The usual editing shortcuts work; what a paste brings is taken only
  // when it is letters, as typing is. Control characters that edit nothing
  // still beep.
  void EditingShortcutsWork() {
    // The key filter sees Ctrl+V but not the text it brings, so the pasted text needs this rule as
    // well.
    RefuseOtherThanLetters(Edit);
    QTest::keyClicks(Edit, "ab");
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Edit->selectedText(), QString("ab"));
    QTest::keyClick(Edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Edit->text(), QString());
    // The clipboard holds ab from the cut just before, so this paste is letters only and passes.
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit->text(), QString("ab"));
    QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Edit->text(), QString());
    QCOMPARE(Beeps, 0);
    QApplication::clipboard()->setText("bus 7");
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    // The text is refused as a whole with one beep; it is not cut down to bus.
    QCOMPARE(Edit->text(), QString());
    QCOMPARE(Beeps, 1);
    QApplication::clipboard()->setText("North");
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit->text(), QString("North"));
    QTest::keyClick(Edit, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(Beeps, 2);
    QCOMPARE(Edit->text(), QString("North"));
  }

  void ReleasesReachOnKeyUpAlsoForRefusedKeys() {
    QTest::keyClick(Edit, 'a');
    QTest::keyClick(Edit, Qt::Key_7);
    QTest::keyRelease(Edit, Qt::Key_B, Qt::NoModifier);
    // The last argument marks the release as auto-repeat, as sent while a key is held down. It is
    // not reported, so C is missing from the list, while the refused 7 is in it.
    QKeyEvent Repeat(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, "c", true);
    QCoreApplication::sendEvent(Edit, &Repeat);
    QCOMPARE(Released, QList<int>({Qt::Key_A, Qt::Key_7, Qt::Key_B}));
  }

  void AFilterWithoutRuleLetsAllThrough() {
    QLineEdit Towns;
    int Ups = 0;
    new TKeyFilter(&Towns, {}, [&Ups](int) { ++Ups; });
    QTest::keyClicks(&Towns, "New Town 7");
    QCOMPARE(Towns.text(), QString("New Town 7"));
    QCOMPARE(Beeps, 0);
    // New Town 7 has ten characters, spaces included, and each gives one release.
    QCOMPARE(Ups, 10);
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::KeyFilterTest)
#include "KeyFilter_test.moc"
