#include "UiTestSupport.h"

namespace varnak {

TScriptedMessages::TScriptedMessages() : FPrevious(SetMessageService(this)) {}
TScriptedMessages::~TScriptedMessages() { SetMessageService(FPrevious); }

TModalResult TScriptedMessages::Show(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
  Shown.append({Text, Kind, Buttons});
  if (Buttons == TMsgDlgButtons::mbOK) return TModalResult::mrOk;
  if (FAnswers.isEmpty()) {
    QTest::qFail(qPrintable(QStringLiteral("unanswered question: ") + Text), __FILE__, __LINE__);
    return TModalResult::mrNo;
  }
  return FAnswers.takeFirst();
}

QStringList TScriptedMessages::Texts() const {
  QStringList Result;
  for (const TShownMessage& Message : Shown) Result.append(Message.Text);
  return Result;
}

TRecordingShell::TRecordingShell() : FPrevious(SetShell(this)) {}
TRecordingShell::~TRecordingShell() { SetShell(FPrevious); }

}  // namespace varnak
