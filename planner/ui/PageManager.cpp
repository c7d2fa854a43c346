/*
 * Moves a page stack one step at a time, calling the handlers of the page left and the page
 * entered before the switch.
 */
#include "planner/ui/PageManager.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include "platform/Exception.h"

namespace varnak {

TPageManager::TPageManager(QStackedWidget* Notebook, QAbstractButton* NextButton, QAbstractButton* BackButton)
    : FNotebook(Notebook), FNextButton(NextButton), FBackButton(BackButton) {
  if (!Notebook || !NextButton || !BackButton)
    throw quillet::Exception("TPageManager needs a page stack and both buttons");
}

TPageProxy& TPageManager::Proxy(int Page) {
  if (Page < 0 || Page >= FNotebook->count()) throw quillet::Exception("TPageManager::Proxy: no such page");
  // Grows to one entry per page at once, so pages without handlers get empty ones. Growing can
  // move the entries, so fetch references anew after adding pages.
  if (FProxies.size() < static_cast<size_t>(FNotebook->count())) FProxies.resize(FNotebook->count());
  return FProxies[Page];
}

void TPageManager::Load() {
  FNotebook->setCurrentIndex(0);
  UpdateButtons();
}

void TPageManager::Next() { Move(true); }

void TPageManager::Back() { Move(false); }

void TPageManager::Move(bool Forwards) {
  const int From = FNotebook->currentIndex();
  const int To = Forwards ? From + 1 : From - 1;
  // With three pages, Next on page 2 gives To = 3 and Back on page 0 gives To = -1; both stop
  // here. From is -1 for an empty stack.
  if (From < 0 || To < 0 || To >= FNotebook->count()) return;
  // FProxies may be shorter than the stack, or empty if Proxy was never called, hence the size
  // test before indexing.
  if (static_cast<size_t>(From) < FProxies.size() && FProxies[From].OnLeave) FProxies[From].OnLeave(Forwards);
  if (static_cast<size_t>(To) < FProxies.size() && FProxies[To].OnEnter) FProxies[To].OnEnter(Forwards);
  FNotebook->setCurrentIndex(To);
  UpdateButtons();
}

void TPageManager::UpdateButtons() {
  const int Page = FNotebook->currentIndex();
  FBackButton->setEnabled(Page > 0);
  FNextButton->setEnabled(Page >= 0 && Page + 1 < FNotebook->count());
}

}  // namespace varnak
