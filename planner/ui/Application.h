#pragma once
// The application object and the program's standard error box.
//
// An error raised inside an event handler is not caught by the handler: it
// reaches HandleException, which shows its message in the standard error box
// (through MessageDlg), and the program goes on. Exceptions must never
// unwind through Qt's own frames, so every handler is entered through
// RunHandler (ConnectHandler does that for signals); TApplication::notify
// catches, in the same way, anything an event handler lets through.

#include <QApplication>
#include <QObject>
#include <QWidget>
#include <exception>
#include <utility>

namespace varnak {

class TApplication : public QApplication {
public:
  // Argc and Argv must outlive the application (Qt keeps references).
  TApplication(int& Argc, char** Argv);

  bool notify(QObject* Receiver, QEvent* Event) override;
};

// Shows the error Error in the standard error box, in the words of
// quillet::ErrorText.
void HandleException(const std::exception_ptr& Error) noexcept;

// Runs one event handler. An error it raises goes to HandleException and no
// further.
template <class THandler>
void RunHandler(THandler&& Handler) noexcept {
  try {
    std::forward<THandler>(Handler)();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

// Connects Signal of Sender to the handler Method of Receiver (a method
// without arguments), run through RunHandler. The connection ends when
// either object is destroyed.
template <class TSender, class TSignal, class TReceiver>
QMetaObject::Connection ConnectHandler(TSender* Sender, TSignal Signal, TReceiver* Receiver,
                                       void (TReceiver::*Method)()) {
  return QObject::connect(Sender, Signal, Receiver,
                          [Receiver, Method] { RunHandler([Receiver, Method] { (Receiver->*Method)(); }); });
}

// Makes the existing window Window visible without making it modal and
// brings it to the front; a window already shown is only brought forward.
void ShowModeless(QWidget* Window);

}  // namespace varnak
