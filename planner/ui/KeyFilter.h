#pragma once
// Key handling of the wizard's text fields.
//
// TKeyFilter watches the key events of one widget: a key press that its
// rule refuses is discarded and sounds the beep; a key release (not an
// auto-repeat) is reported to OnKeyUp with its key code and still reaches
// the widget. A filter without a rule lets every key through.
//
// NameKeyAccepted is the rule of the route-name fields: a key passes when
// its code is a letter A to Z, Backspace, End, Home, Left or Right, and the
// character it types (if any) is a letter A to Z or a to z, Backspace or
// Ctrl+C. So blanks, digits, Up and Down, and a lone Shift are refused,
// while a capital typed with Shift passes. The usual editing keys pass too,
// as they type no character: Delete, the platform's keys for select all,
// copy, cut, paste, undo and redo, moving and selecting by character, word
// and line, deleting a word, and a lone Control that begins them (what a
// paste brings is checked by the field, RefuseOtherThanLetters). Tab and
// Backtab are left to the focus navigation of the form.
//
// The beep is the system's (QApplication::beep) unless SetBeep installed
// another one, as tests do to count them.
//
// Ownership: the filter is a child of the widget it watches and dies with
// it; the callbacks must stay valid as long as the widget lives.

#include <QObject>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace varnak {

bool NameKeyAccepted(const QKeyEvent& Event);

// Makes Edit, a route-name field, take only letters A to Z and a to z by
// any way text comes in (a paste, a drop): other text is refused whole,
// with the beep. The validator belongs to Edit. REQUIRES: Edit is present.
void RefuseOtherThanLetters(QLineEdit* Edit);

// Sounds the beep of a refused key.
void Beep();

using TBeep = void (*)();
// Installs Beep for all later refusals and returns the one it replaces;
// nullptr restores the system's.
TBeep SetBeep(TBeep Beep);

class TKeyFilter : public QObject {
public:
  using TRule = std::function<bool(const QKeyEvent&)>;
  using TKeyUp = std::function<void(int Key)>;

  // Installs itself on Widget. Either callback may be empty.
  // REQUIRES: Widget is present.
  TKeyFilter(QWidget* Widget, TRule Rule, TKeyUp OnKeyUp);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TRule FRule;
  TKeyUp FOnKeyUp;
};

}  // namespace varnak
