#include "planner/ui/MaskEdit.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace varnak {
namespace {

// Qt's mask: "0" an optional digit, "9" a required one, "_" shown for an
// empty place.
const QString TimeMask = QStringLiteral("09.99;_");
constexpr QChar EmptyPlace = u'_';
// The line edit's own margin on either side of its text.
constexpr int TextMargin = 2;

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

void TMaskEdit::KeepCursorInTyped() {
  const QString Shown = displayText();
  qsizetype TypedEnd = Shown.size();
  while (TypedEnd > 0 && !Shown[TypedEnd - 1].isDigit()) --TypedEnd;
  // Past a separator, which the mask would move the cursor back over.
  while (TypedEnd > 0 && TypedEnd < Shown.size() && Shown[TypedEnd] != EmptyPlace && !Shown[TypedEnd].isDigit())
    ++TypedEnd;
  if (cursorPosition() > TypedEnd && !hasSelectedText()) setCursorPosition(static_cast<int>(TypedEnd));
}

void TMaskEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  KeepCursorInTyped();
}

void TMaskEdit::mousePressEvent(QMouseEvent* Event) {
  QLineEdit::mousePressEvent(Event);
  KeepCursorInTyped();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* Event) {
  QLineEdit::mouseReleaseEvent(Event);
  KeepCursorInTyped();
}

void TMaskEdit::changeEvent(QEvent* Event) {
  QLineEdit::changeEvent(Event);
  if (Event->type() != QEvent::FontChange) return;
  const QSize Needed = minimumSizeHint();
  if (width() < Needed.width() || height() < sizeHint().height())
    resize(std::max(width(), Needed.width()), std::max(height(), sizeHint().height()));
}

QSize TMaskEdit::minimumSizeHint() const {
  ensurePolished();
  const QFontMetrics Metrics = fontMetrics();
  // A masked edit's cursor is a block of one place; behind the last place
  // it needs room of its own, or the text scrolls.
  const int TextWidth = std::max(Metrics.horizontalAdvance(QStringLiteral("00.000")),
                                 Metrics.horizontalAdvance(QStringLiteral("__.___")));
  const QMargins Margins = textMargins();
  QStyleOptionFrame Option;
  initStyleOption(&Option);
  const QSize Contents(TextWidth + 2 * TextMargin + Margins.left() + Margins.right(),
                       QLineEdit::minimumSizeHint().height());
  const QSize Framed = style()->sizeFromContents(QStyle::CT_LineEdit, &Option, Contents, this);
  return {Framed.width(), Contents.height()};
}

}  // namespace varnak
