/*
 * Checks how the program asks questions, reports errors and shows windows, using real Qt widgets
 * and events. Small helper classes throw on purpose, from a click handler or straight from an
 * event handler, and the tests compare the texts that TScriptedMessages has recorded. The test of
 * the default button instead takes the message service away for a while, so that a real message
 * box opens and a timer can press Enter in it.
 */
#include "planner/ui/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <functional>
#include <new>
#include <stdexcept>

#include "UiTestSupport.h"
#include "platform/Exception.h"

namespace varnak {

using TThrower = std::function<void()>;

// A window whose click handler raises what the test gives it.
class TFailingForm : public QWidget {
public:
  explicit TFailingForm(TThrower Thrower)
      : FThrower(std::move(Thrower)), Button(new QPushButton("Go", this)) {
    // ButtonClick lets its exceptions out, so whatever reports them must come from this connection
    // or from further up.
    ConnectHandler(Button, &QPushButton::clicked, this, &TFailingForm::ButtonClick);
  }
  void ButtonClick() {
    // Counted before the throw, so a click that fails still counts as run.
    ++Clicks;
    FThrower();
  }
  int Clicks = 0;

private:
  TThrower FThrower;

public:
  QPushButton* Button;
};

// A receiver whose event handler raises, past any RunHandler.
class TFailingReceiver : public QObject {
public:
  // Other event types go on to QObject, so only a User event makes the receiver fail.
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::User) throw quillet::EListError("List index out of bounds (-1)");
    return QObject::event(Event);
  }
};

class TApplicationTest : public QObject {
  Q_OBJECT

private slots:
  // The message box itself: Enter presses the question's default button,
  // No for the questions that drop something.
  void EnterPressesTheDefaultButton_data() {
    QTest::addColumn<bool>("DataModuleQuestion");
    QTest::addColumn<int>("Default");
    QTest::addColumn<bool>("Yes");
    QTest::newRow("default Yes") << false << int(TMsgDlgBtn::mbYes) << true;
    QTest::newRow("default No") << false << int(TMsgDlgBtn::mbNo) << false;
    QTest::newRow("a data module question") << true << int(TMsgDlgBtn::mbYes) << false;
  }
  void EnterPressesTheDefaultButton() {
    QFETCH(bool, DataModuleQuestion);
    QFETCH(int, Default);
    // With no service set, the question opens a real QMessageBox.
    TMessageService* Previous = SetMessageService(nullptr);
    QString Asked;
    // The timer is set before the question is asked because the call blocks until the box closes;
    // it fires inside the box's own event loop. Without an active message box Asked stays empty,
    // which the test checks later.
    QTimer::singleShot(0, [&Asked] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box) return;
      Asked = Box->text();
      QTest::keyClick(Box, Qt::Key_Return);
    });
    bool Yes = false;
    if (DataModuleQuestion) {
      TMessageQuestions Questions;
      // Confirm takes no default button, so the Default column plays no part in this row.
      Yes = Questions.Confirm("Table Exists. Do you want to drop it?");
    } else {
      Yes = MessageDlg("Go on?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, TMsgDlgBtn(Default)) ==
            TModalResult::mrYes;
    }
    // Put back before the checks, since a failing QVERIFY returns from the function at once and
    // would leave later tests without the service.
    SetMessageService(Previous);
    QVERIFY(!Asked.isEmpty());
    QTEST(Yes, "Yes");
  }

  void HandlerErrorsReachTheErrorBox_data() {
    QTest::addColumn<TThrower>("Thrower");
    QTest::addColumn<QString>("Message");
    // The program's own exceptions show their bare text, while standard ones get the prefix
    // "Internal error: ". bad_alloc is also a std::exception, so it has to be told apart before
    // the general case, and a thrown int carries no text at all.
    QTest::newRow("conversion") << TThrower([] { throw quillet::EConvertError("Invalid Time"); })
                                << QString("Invalid Time");
    QTest::newRow("general") << TThrower([] { throw quillet::Exception("Uncomplete data"); })
                             << QString("Uncomplete data");
    QTest::newRow("standard") << TThrower([] { throw std::runtime_error("disk full"); })
                              << QString("Internal error: disk full");
    QTest::newRow("lookup") << TThrower([] { throw std::out_of_range("unordered_map::at"); })
                            << QString("Internal error: unordered_map::at");
    QTest::newRow("memory") << TThrower([] { throw std::bad_alloc(); }) << QString("Out of memory");
    QTest::newRow("foreign") << TThrower([] { throw 42; }) << QString("Internal error: unknown exception");
  }
  void HandlerErrorsReachTheErrorBox() {
    QFETCH(TThrower, Thrower);
    QFETCH(QString, Message);
    TScriptedMessages Messages;
    TFailingForm Form(Thrower);
    Form.show();
    QTest::mouseClick(Form.Button, Qt::LeftButton);
    QTest::mouseClick(Form.Button, Qt::LeftButton);
    // The program goes on: the second click ran its handler and was reported too.
    QCOMPARE(Form.Clicks, 2);
    QCOMPARE(Messages.Texts(), QStringList({Message, Message}));
    QCOMPARE(Messages.Shown[0].Kind, TMsgDlgType::mtError);
    QCOMPARE(Messages.Shown[0].Buttons, TMsgDlgButtons::mbOK);
  }

  void EventHandlerErrorsStopAtNotify() {
    TScriptedMessages Messages;
    TFailingReceiver Receiver;
    QEvent Event(QEvent::User);
    // The error must not come out of sendEvent, which then answers false, as for an event nobody
    // handled.
    QVERIFY(!QCoreApplication::sendEvent(&Receiver, &Event));
    // The queue takes ownership of a posted event and deletes it, hence the new; the event sent
    // directly can live on the stack.
    QCoreApplication::postEvent(&Receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(Messages.Texts(),
             QStringList({"List index out of bounds (-1)", "List index out of bounds (-1)"}));
  }

  void ShowModelessKeepsOneWindow() {
    // The window lives on the stack, so closing it must only hide it; it has to be there to be
    // shown again.
    QWidget Window;
    ShowModeless(&Window);
    ShowModeless(&Window);
    QVERIFY(Window.isVisible());
    QVERIFY(!Window.isModal());
    Window.close();
    QVERIFY(!Window.isVisible());
    ShowModeless(&Window);
    QVERIFY(Window.isVisible());
  }
};

}  // namespace varnak

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
VARNAK_UI_TEST_MAIN(varnak::TApplicationTest)
#include "Application_test.moc"
