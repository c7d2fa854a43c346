/*
 * Puts test doubles in place of shared services, and a temporary folder in place of the current
 * one, while a fixture object lives. Each constructor stores what was in force and the destructor
 * puts it back, so fixtures that overlap must end in reverse order.
 */
#include "UiTestSupport.h"

#include <QDir>
#include <QFile>

namespace varnak {

TScriptedMessages::TScriptedMessages() : FPrevious(SetMessageService(this)) {}
TScriptedMessages::~TScriptedMessages() { SetMessageService(FPrevious); }

TModalResult TScriptedMessages::Show(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                                     TMsgDlgBtn DefaultButton) {
  // Recorded before any answer is looked up, so an unanswered question is listed too.
  Shown.append({Text, Kind, Buttons, DefaultButton});
  // A plain OK message uses up no scripted answer.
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

TCurrentFolder::TCurrentFolder() : FPrevious(QDir::currentPath()) {
  // On failure this returns from the constructor, leaving the current folder unchanged.
  QVERIFY2(FFolder.isValid(), "no temporary folder");
  QDir::setCurrent(FFolder.path());
}

TCurrentFolder::~TCurrentFolder() { QDir::setCurrent(FPrevious); }

QString TCurrentFolder::MakeFolder(const QString& Name) const {
  QDir().mkpath(Path(Name));
  return Path(Name);
}

QString TCurrentFolder::MakeFile(const QString& Name, const QByteArray& Contents) const {
  QFile File(Path(Name));
  if (!File.open(QIODevice::WriteOnly) || File.write(Contents) != Contents.size())
    QTest::qFail("cannot write a test file", __FILE__, __LINE__);
  return Path(Name);
}

}  // namespace varnak
