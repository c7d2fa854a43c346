#pragma once
// A window of the program: a top-level window that is shown without being
// modal and hidden, never destroyed, when closed. Its FormShow runs each time
// it is shown (not when it comes back from being minimised) and its
// FormClose each time it is closed, by a button or by the title bar; both
// are event handlers, so their errors go to the standard error box.

#include <QWidget>

namespace varnak {

class TForm : public QWidget {
public:
  TForm();

  virtual void FormShow() {}
  virtual void FormClose() {}

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
};

}  // namespace varnak
