/*
 * Carries a top-level window through showing and closing. A show event places the window and then
 * runs FormShow; a close event runs FormClose only after CloseQuery has said yes, and is ignored
 * otherwise.
 */
#include "planner/ui/Form.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "planner/ui/Application.h"
#include "planner/ui/WindowPlaces.h"

namespace varnak {

TForm::TForm(TFormPosition Position) : FPosition(Position) { setWindowFlag(Qt::Window); }

void TForm::RestorePlace(const QRect& Place) {
  resize(Place.size());
  if (FPosition != TFormPosition::ScreenCenter) move(Place.topLeft());
  FPlaced = true;
}

void TForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Spontaneous shows come from the window system, such as a restore after minimising, and must
  // not move the window.
  if (Event->spontaneous()) return;
  PlaceForShowing();
  FPlaced = true;
  RunHandler([this] { FormShow(); });
}

void TForm::PlaceForShowing() {
  if (FPosition == TFormPosition::ScreenCenter) {
    CentreOnAnchorScreen(*this, FAnchor);
    return;
  }
  // FPlaced turns true only after the first placing, so later showings, and a restored place, skip
  // this branch.
  if (!FPlaced && FPosition == TFormPosition::BesideAnchor && FAnchor != nullptr && FAnchor->isVisible()) {
    move(BesidePosition(FAnchor->frameGeometry(), frameGeometry().size(), AnchorScreenArea(FAnchor)));
    return;
  }
  KeepOnScreen(*this, FAnchor);
}

bool TForm::CloseQuery() noexcept {
  bool CanClose = false;
  RunHandler([this, &CanClose] { CanClose = FormCloseQuery(); });
  return CanClose;
}

void TForm::closeEvent(QCloseEvent* Event) {
  if (!CloseQuery()) return Event->ignore();
  RunHandler([this] { FormClose(); });
  Event->accept();
}

}  // namespace varnak
