#include "planner/ui/Application.h"

#include "planner/ui/MessageService.h"
#include "platform/Exception.h"

namespace varnak {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  setApplicationName(QStringLiteral("Varnak"));
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

void HandleException(const std::exception_ptr& Error) noexcept {
  const QString Text = QString::fromStdString(quillet::ErrorText(Error));
  try {
    MessageDlg(Text, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
  } catch (...) {
    // The error box itself failed (no memory for the dialog): nothing else
    // can tell the user, and the event loop must not see the exception.
  }
}

void ShowModeless(QWidget* Window) {
  Window->show();
  Window->raise();
  Window->activateWindow();
}

}  // namespace varnak
