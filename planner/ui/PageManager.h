#pragma once
// The wizard's page manager: drives a stack of pages with a Next and a Back
// button and runs each page's leave and enter handlers around a move.
//
// A move (Next or Back) runs, in this order:
//   1. the current page's OnLeave with the direction (true for forwards),
//   2. the target page's OnEnter with the same flag,
//   3. the page switch,
//   4. the button rule: Back enabled exactly when a page precedes the new
//      page, Next enabled exactly when a page follows it.
// Step 4 comes after the handlers, so it overrides what they set. An error
// raised by a handler ends the move there: the page does not change and the
// buttons are not touched; the error reaches the caller of Next or Back.
// A press with no page to move to does nothing at all.
//
// The current page is always the stack's own current page, so a caller that
// switches the stack directly (without the handlers) moves the manager too,
// and the buttons stay as the last move or Load left them.
//
// Ownership: the manager owns nothing; the stack and both buttons must
// outlive it. It does not connect the buttons: the owning window connects
// their clicks to Next and Back through its own error handling.

#include <functional>
#include <vector>

class QAbstractButton;
class QStackedWidget;

namespace varnak {

// The handlers of one page. Either may be empty.
struct TPageProxy {
  using THandler = std::function<void(bool Next)>;
  THandler OnEnter;
  THandler OnLeave;
};

class TPageManager {
public:
  // REQUIRES: Notebook, NextButton and BackButton are present.
  TPageManager(QStackedWidget* Notebook, QAbstractButton* NextButton, QAbstractButton* BackButton);

  // The proxy of page Page (from 0), made on first use.
  // REQUIRES: 0 <= Page < the number of pages of the stack.
  TPageProxy& Proxy(int Page);

  // Shows the first page (without handlers) and applies the button rule.
  void Load();
  // Moves to the following / preceding page; see the order above.
  void Next();
  void Back();

private:
  void Move(bool Forwards);
  void UpdateButtons();

  QStackedWidget* FNotebook;
  QAbstractButton* FNextButton;
  QAbstractButton* FBackButton;
  std::vector<TPageProxy> FProxies;
};

}  // namespace varnak
