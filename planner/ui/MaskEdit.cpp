#include "planner/ui/MaskEdit.h"

namespace varnak {
namespace {

// Qt's mask: "0" an optional digit, "9" a required one, "_" shown for an
// empty place.
const QString TimeMask = QStringLiteral("09.99;_");
constexpr QChar EmptyPlace = u'_';

}  // namespace

TMaskEdit::TMaskEdit(QWidget* Parent) : QLineEdit(Parent) { setInputMask(TimeMask); }

QString TMaskEdit::EditText() const {
  QString Text = displayText();
  Text.replace(EmptyPlace, u' ');
  // Qt fills the optional hour place first; the edit text keeps a lone hour
  // digit in the second place.
  if (Text.size() >= 2 && Text[0] != u' ' && Text[1] == u' ') std::swap(Text[0], Text[1]);
  return Text;
}

}  // namespace varnak
