/*
 * Restricts what can be typed into a field, in two layers. TKeyFilter judges single key presses
 * with a rule such as NameKeyAccepted before the widget gets them, while the validator of
 * RefuseOtherThanLetters checks the resulting text, which also covers pastes that the key rule
 * lets through. Both sound a refusal through Beep, which calls the function installed by SetBeep
 * or else the system's.
 */
#include "planner/ui/KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWidget>
#include <utility>

#include "platform/Exception.h"

namespace varnak {

namespace {

bool IsAsciiLetter(char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }

bool KeyCodeAccepted(int Key) {
  switch (Key) {
    case Qt::Key_Backspace:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      // Qt gives a letter key one code with or without Shift, so this range covers both cases.
      return Key >= Qt::Key_A && Key <= Qt::Key_Z;
  }
}

// Tab and Backtab move the focus between the fields; the form handles them
// before any field sees them, so they are no keys of a field.
bool IsFocusKey(int Key) { return Key == Qt::Key_Tab || Key == Qt::Key_Backtab; }

bool CharacterAccepted(char16_t C) {
  constexpr char16_t CtrlC = 3, Backspace = 8;
  return IsAsciiLetter(C) || C == CtrlC || C == Backspace;
}

// With Control a letter key types its control character (Ctrl+C is 3),
// whatever text the platform attaches to the event.
bool CharactersAccepted(const QKeyEvent& Event) {
  // The letter's place in the alphabet is its control character: Ctrl+H gives 8 and passes as
  // Backspace, Ctrl+B gives 2 and is refused.
  if ((Event.modifiers() & Qt::ControlModifier) && Event.key() >= Qt::Key_A && Event.key() <= Qt::Key_Z)
    return CharacterAccepted(char16_t(Event.key() - Qt::Key_A + 1));
  // Keys that type nothing, such as the arrows, have empty text and pass.
  for (QChar C : Event.text())
    if (!CharacterAccepted(C.unicode())) return false;
  return true;
}

// The editing keys of a text field that type no character.
bool IsEditingKey(const QKeyEvent& Event) {
  if (Event.key() == Qt::Key_Delete || Event.key() == Qt::Key_Control) return true;
  for (QKeySequence::StandardKey Key :
       {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
        QKeySequence::Redo, QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
        QKeySequence::MoveToPreviousWord, QKeySequence::MoveToNextWord, QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextChar, QKeySequence::SelectPreviousWord, QKeySequence::SelectNextWord,
        QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine})
    if (Event.matches(Key)) return true;
  return false;
}

}  // namespace

bool NameKeyAccepted(const QKeyEvent& Event) {
  // Editing keys must be tested first: a paste by Ctrl+V would give character 22 and fail the test
  // below.
  if (IsFocusKey(Event.key()) || IsEditingKey(Event)) return true;
  return KeyCodeAccepted(Event.key()) && CharactersAccepted(Event);
}

void RefuseOtherThanLetters(QLineEdit* Edit) {
  if (!Edit) throw quillet::Exception("RefuseOtherThanLetters needs a field");
  // The star admits the empty text, so the field can be cleared.
  static const QRegularExpression Letters(QStringLiteral("[A-Za-z]*"));
  Edit->setValidator(new QRegularExpressionValidator(Letters, Edit));
  QObject::connect(Edit, &QLineEdit::inputRejected, Edit, [] { Beep(); });
}

namespace {
TBeep InstalledBeep = nullptr;
}

TBeep SetBeep(TBeep Beep) { return std::exchange(InstalledBeep, Beep); }

void Beep() { InstalledBeep ? InstalledBeep() : QApplication::beep(); }

TKeyFilter::TKeyFilter(QWidget* Widget, TRule Rule, TKeyUp OnKeyUp)
    : QObject(Widget), FRule(std::move(Rule)), FOnKeyUp(std::move(OnKeyUp)) {
  if (!Widget) throw quillet::Exception("TKeyFilter needs a widget to watch");
  Widget->installEventFilter(this);
}

bool TKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
  // Only the press is discarded; the release of a refused key still reaches FOnKeyUp below.
  if (Event->type() == QEvent::KeyPress && FRule && !FRule(*static_cast<QKeyEvent*>(Event))) {
    Beep();
    return true;
  }
  if (Event->type() == QEvent::KeyRelease && FOnKeyUp) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    if (!Key->isAutoRepeat()) FOnKeyUp(Key->key());
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace varnak
