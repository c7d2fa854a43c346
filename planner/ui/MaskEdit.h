#pragma once
// A masked edit for a clock time: two hour places of which the first is
// optional, the separator ".", two minute places. Empty places are shown as
// "_". Its edit text always has the five characters of the mask, with a
// blank for every empty place and the optional hour place kept in front, so
// one typed hour digit reads " 8" (the empty field reads "  .  "). Digits
// are typed from the start of the mask on: a click or the focus never puts
// the cursor beyond the places typed so far, so clicking anywhere in the
// empty field and typing 08.30 gives 08.30.

#include <QLineEdit>
#include <QString>

namespace varnak {

class TMaskEdit : public QLineEdit {
public:
  explicit TMaskEdit(QWidget* Parent = nullptr);

  // The five-character edit text described above.
  QString EditText() const;
  // Wide enough to show the five places, filled or empty, in the field's
  // font; the height is the line edit's own.
  QSize minimumSizeHint() const override;

protected:
  // A new font (of the field or inherited) widens the field as far as its
  // text needs.
  void changeEvent(QEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  // Moves the cursor back to just after the last place typed (the start
  // when none is), unless it is there or before.
  void KeepCursorInTyped();
};

}  // namespace varnak
