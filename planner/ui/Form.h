#pragma once
// A window of the program: a top-level window that is shown without being
// modal and hidden, never destroyed, when closed. Its FormShow runs each time
// it is shown (not when it comes back from being minimised) and its
// FormClose each time it is closed, by a button or by the title bar; both
// are event handlers, so their errors go to the standard error box.

#include <QWidget>

namespace varnak {

// Where a window appears: where it was put (its own position), or centred
// on its screen each time it is shown.
enum class TFormPosition { Designed, ScreenCenter };

class TForm : public QWidget {
public:
  explicit TForm(TFormPosition Position = TFormPosition::Designed);

  virtual void FormShow() {}
  virtual void FormClose() {}

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  // Moves the frame to the middle of the screen's free area, but never
  // above or left of it, so the title bar stays reachable.
  void CentreOnScreen();

  TFormPosition FPosition;
};

}  // namespace varnak
