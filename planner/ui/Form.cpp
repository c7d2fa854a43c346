#include "planner/ui/Form.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "planner/ui/Application.h"

namespace varnak {

TForm::TForm(TFormPosition Position) : FPosition(Position) { setWindowFlag(Qt::Window); }

void TForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (Event->spontaneous()) return;
  if (FPosition == TFormPosition::ScreenCenter) CentreOnScreen();
  RunHandler([this] { FormShow(); });
}

void TForm::CentreOnScreen() {
  const QRect Area = screen()->availableGeometry();
  const QSize Outer = frameGeometry().size();
  move(std::max(Area.left(), Area.left() + (Area.width() - Outer.width()) / 2),
       std::max(Area.top(), Area.top() + (Area.height() - Outer.height()) / 2));
}

void TForm::closeEvent(QCloseEvent* Event) {
  RunHandler([this] { FormClose(); });
  Event->accept();
}

}  // namespace varnak
