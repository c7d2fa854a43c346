/*
 * Checks how TPageManager moves a three-page stack, which handlers it runs on the way and how it
 * sets the two buttons. Each test starts from a stack built by init() and already put on its first
 * page by Load(). The handlers log the page, the direction and the stack's index at that moment,
 * so one list comparison covers both the order of the calls and the time of the switch. Tests call
 * the manager directly instead of clicking, so a disabled button does not hold back a move.
 */
#include "planner/ui/PageManager.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "UiTestSupport.h"
#include "platform/Exception.h"

namespace varnak {

// Three pages whose handlers write what they see into a log.
class PageManagerTest : public QObject {
  Q_OBJECT

  QStackedWidget* Stack = nullptr;
  QPushButton* NextButton = nullptr;
  QPushButton* BackButton = nullptr;
  TPageManager* Manager = nullptr;
  QStringList Log;

  QString Seen(const char* Event, int Page, bool Next) const {
    return QStringLiteral("%1 %2 %3 on %4")
        .arg(Event)
        .arg(Page)
        .arg(Next ? "next" : "back")
        .arg(Stack->currentIndex());
  }

private slots:
  void init() {
    Stack = new QStackedWidget;
    for (int I = 0; I < 3; ++I) Stack->addWidget(new QLabel(QString::number(I)));
    NextButton = new QPushButton("Next", Stack);
    BackButton = new QPushButton("Back", Stack);
    Manager = new TPageManager(Stack, NextButton, BackButton);
    Log.clear();
    for (int Page = 0; Page < 3; ++Page) {
      Manager->Proxy(Page).OnLeave = [this, Page](bool Next) { Log << Seen("leave", Page, Next); };
      Manager->Proxy(Page).OnEnter = [this, Page](bool Next) {
        Log << Seen("enter", Page, Next);
        // The manager's rule runs after this and must win.
        NextButton->setEnabled(false);
        BackButton->setEnabled(false);
      };
    }
    Manager->Load();
  }
  void cleanup() {
    // The manager was given the stack and the buttons, so it goes first, while they still exist.
    // Deleting Stack then deletes both buttons, which are its children.
    delete Manager;
    delete Stack;
  }

  void LoadShowsTheFirstPageWithoutHandlers() {
    Stack->setCurrentIndex(2);
    Manager->Load();
    QCOMPARE(Stack->currentIndex(), 0);
    QVERIFY(Log.isEmpty());
    QVERIFY(!BackButton->isEnabled());
    QVERIFY(NextButton->isEnabled());
  }

  void MovesRunLeaveThenEnterThenSwitch() {
    Manager->Next();
    Manager->Next();
    Manager->Back();
    // The number after "on" is the page still shown: "enter 1 next on 0" means that OnEnter of
    // page 1 ran before the stack switched from 0 to 1.
    QCOMPARE(Log, QStringList({"leave 0 next on 0", "enter 1 next on 0", "leave 1 next on 1",
                               "enter 2 next on 1", "leave 2 back on 2", "enter 1 back on 2"}));
    QCOMPARE(Stack->currentIndex(), 1);
  }

  void ButtonRuleOverridesTheHandlers_data() {
    QTest::addColumn<QString>("Moves");
    QTest::addColumn<int>("Page");
    QTest::addColumn<bool>("Back");
    QTest::addColumn<bool>("Next");
    QTest::newRow("next") << "n" << 1 << true << true;
    QTest::newRow("next next") << "nn" << 2 << true << false;
    QTest::newRow("next next back") << "nnb" << 1 << true << true;
    QTest::newRow("next back") << "nb" << 0 << false << true;
  }
  void ButtonRuleOverridesTheHandlers() {
    QFETCH(QString, Moves);
    for (QChar Move : Moves) Move == 'n' ? Manager->Next() : Manager->Back();
    QTEST(Stack->currentIndex(), "Page");
    QTEST(BackButton->isEnabled(), "Back");
    QTEST(NextButton->isEnabled(), "Next");
  }

  void PressesWithoutATargetDoNothing() {
    NextButton->setEnabled(false);
    Manager->Back();
    Manager->Next();
    Manager->Next();
    Log.clear();
    // The button rule enables Back on page 2, so finding it still disabled afterwards shows that a
    // Next without a target does not reapply the rule either.
    BackButton->setEnabled(false);
    Manager->Next();
    QVERIFY(Log.isEmpty());
    QCOMPARE(Stack->currentIndex(), 2);
    QVERIFY(!BackButton->isEnabled());
  }

  void AFailingHandlerEndsTheMove_data() {
    QTest::addColumn<bool>("InLeave");
    QTest::addColumn<QStringList>("Expected");
    QTest::newRow("leave") << true << QStringList();
    QTest::newRow("enter") << false << QStringList({"leave 0 next on 0"});
  }
  void AFailingHandlerEndsTheMove() {
    QFETCH(bool, InLeave);
    auto Fail = [](bool) { throw quillet::Exception("refused"); };
    (InLeave ? Manager->Proxy(0).OnLeave : Manager->Proxy(1).OnEnter) = Fail;
    // A completed move to page 1 would enable Next, so this makes it visible if the button rule
    // runs after a handler has thrown.
    NextButton->setEnabled(false);
    QVERIFY_THROWS_EXCEPTION(quillet::Exception, Manager->Next());
    QCOMPARE(Stack->currentIndex(), 0);
    QTEST(Log, "Expected");
    QVERIFY(!NextButton->isEnabled());
  }

  void ADirectSwitchMovesTheManagerButNotTheButtons() {
    Manager->Next();
    Stack->setCurrentIndex(0);
    QVERIFY(BackButton->isEnabled());
    Log.clear();
    Manager->Back();
    QVERIFY(Log.isEmpty());
    // The log starts with "leave 0", not "leave 1": the manager takes its position from the stack,
    // not from its own last move.
    Manager->Next();
    QCOMPARE(Log, QStringList({"leave 0 next on 0", "enter 1 next on 0"}));
  }

  void ProxyOfAMissingPageIsRefused() {
    QVERIFY_THROWS_EXCEPTION(quillet::Exception, Manager->Proxy(3));
    QVERIFY_THROWS_EXCEPTION(quillet::Exception, Manager->Proxy(-1));
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::PageManagerTest)
#include "PageManager_test.moc"
