#pragma once
// A window of the program: a top-level window that is shown without being
// modal and hidden, never destroyed, when closed. Its FormShow runs each time
// it is shown (not when it comes back from being minimised) and its
// FormClose each time it is closed, by a button or by the title bar; both
// are event handlers, so their errors go to the standard error box. Before
// it closes, and before the program ends while it is shown, FormCloseQuery
// settles the work not stored yet; the window stays when it says no.

#include <QRect>
#include <QWidget>

namespace varnak {

// Where a window appears: where it was put (its own position); centred on
// the anchor's screen each time it is shown; or, the first time it is
// shown, beside the anchor window (where it was put when there is none).
enum class TFormPosition { Designed, ScreenCenter, BesideAnchor };

class TForm : public QWidget {
public:
  explicit TForm(TFormPosition Position = TFormPosition::Designed);

  virtual void FormShow() {}
  virtual void FormClose() {}
  // Settles the work not stored yet (asking the user, where there is any);
  // False keeps the window open. An error it raises goes to the standard
  // error box and keeps the window open too.
  bool CloseQuery() noexcept;

  // The window on whose screen this one appears, and beside which a
  // BesideAnchor window opens: the main window. Not owned; it must outlive
  // this window, or be unset (nullptr: the primary screen).
  void SetAnchorWindow(const QWidget* Anchor) noexcept { FAnchor = Anchor; }
  // Takes the place kept from an earlier run: Place's size, and its
  // top-left corner as the frame's position unless the window is centred
  // when shown. A place that no screen shows is moved onto the anchor's
  // screen when the window is shown.
  void RestorePlace(const QRect& Place);
  // True once the window has been shown or given a kept place: only then is
  // its place worth keeping.
  bool WasPlaced() const noexcept { return FPlaced; }

protected:
  // True unless the window must stay open; may raise.
  virtual bool FormCloseQuery() { return true; }
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void PlaceForShowing();

  TFormPosition FPosition;
  const QWidget* FAnchor = nullptr;
  bool FPlaced = false;
};

}  // namespace varnak
