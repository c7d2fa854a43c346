#include "planner/ui/Form.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "planner/ui/Application.h"

namespace varnak {

TForm::TForm() { setWindowFlag(Qt::Window); }

void TForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (!Event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TForm::closeEvent(QCloseEvent* Event) {
  RunHandler([this] { FormClose(); });
  Event->accept();
}

}  // namespace varnak
