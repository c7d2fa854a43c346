/*
 * Sends each message through one pointer, Installed, which starts at a static message box object.
 * MessageDlg reads the pointer at each call and TMessageQuestions::Confirm goes through
 * MessageDlg, so a service put in by SetMessageService gets the next message of both. The box
 * service alone turns the kinds and buttons into Qt's icons, titles and buttons.
 */
#include "planner/ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace varnak {
namespace {

class TMessageBoxService final : public TMessageService {
public:
  TModalResult Show(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                    TMsgDlgBtn DefaultButton) override {
    // The active window becomes the parent, so the modal box stays above it; without one the box
    // stands alone.
    QMessageBox Box(IconOf(Kind), TitleOf(Kind), Text,
                    Buttons == TMsgDlgButtons::mbOK ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    if (Buttons == TMsgDlgButtons::mbYesNo)
      Box.setDefaultButton(DefaultButton == TMsgDlgBtn::mbNo ? QMessageBox::No : QMessageBox::Yes);
    const int Pressed = Box.exec();
    if (Buttons == TMsgDlgButtons::mbOK) return TModalResult::mrOk;
    // Whatever is not Yes counts as No, so closing the box with Escape approves nothing.
    return Pressed == QMessageBox::Yes ? TModalResult::mrYes : TModalResult::mrNo;
  }

private:
  static QMessageBox::Icon IconOf(TMsgDlgType Kind) {
    switch (Kind) {
      case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
      case TMsgDlgType::mtError:
        return QMessageBox::Critical;
      case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
      case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
  }
  static QString TitleOf(TMsgDlgType Kind) {
    switch (Kind) {
      case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
      case TMsgDlgType::mtError:
        return QStringLiteral("Error");
      case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
      case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    }
    return {};
  }
};

TMessageBoxService MessageBoxService;
TMessageService* Installed = &MessageBoxService;

}  // namespace

TModalResult MessageDlg(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton) {
  return Installed->Show(Text, Kind, Buttons, DefaultButton);
}

TMessageService* SetMessageService(TMessageService* Service) {
  TMessageService* Previous = Installed;
  // Null falls back to the message box, so Installed is never null and MessageDlg can call it
  // unchecked.
  Installed = Service ? Service : &MessageBoxService;
  return Previous;
}

bool TMessageQuestions::Confirm(const QString& Text) {
  return MessageDlg(Text, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, TMsgDlgBtn::mbNo) ==
         TModalResult::mrYes;
}

}  // namespace varnak
