#pragma once
// The one way the program asks the user a question or tells them something:
// the platform's message dialog with a kind and a set of buttons. Windows and
// the error box call MessageDlg; the installed service decides how the
// message reaches the user, so tests can read the messages and answer them.

#include <QString>

#include "planner/data/Questions.h"

namespace varnak {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgButtons { mbOK, mbYesNo };
enum class TModalResult { mrOk, mrYes, mrNo };
// The button that Enter presses: a question that destroys something on Yes
// has No as its default.
enum class TMsgDlgBtn { mbYes, mbNo };

class TMessageService {
public:
  virtual ~TMessageService() = default;
  // Shows Text and returns the button pressed: mrOk for mbOK, mrYes or mrNo
  // for mbYesNo, whose DefaultButton Enter presses.
  virtual TModalResult Show(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                            TMsgDlgBtn DefaultButton) = 0;
};

// Shows the message through the installed service (a modal message box
// unless a test installed its own).
TModalResult MessageDlg(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbYes);

// Installs Service for all later messages and returns the one it replaces.
// The caller keeps ownership; Service must outlive its installation.
// nullptr restores the message box.
TMessageService* SetMessageService(TMessageService* Service);

// The data module's questions, asked as confirmations with Yes and No
// through MessageDlg, No the default: each of them drops something on Yes.
class TMessageQuestions final : public TQuestions {
public:
  bool Confirm(const QString& Text) override;
};

}  // namespace varnak
