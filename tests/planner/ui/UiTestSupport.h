#pragma once
// What the window tests share: a message service that records every message
// and answers questions from a script, a shell that records what it would
// open, and the test main.

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "planner/ui/Application.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/Shell.h"

namespace varnak {

struct TShownMessage {
  QString Text;
  TMsgDlgType Kind;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn DefaultButton;
};

// Installed for its lifetime. A question (Yes/No) takes the next scripted
// answer; a question without one fails the test and answers No.
class TScriptedMessages final : public TMessageService {
public:
  TScriptedMessages();
  ~TScriptedMessages() override;
  TScriptedMessages(const TScriptedMessages&) = delete;
  TScriptedMessages& operator=(const TScriptedMessages&) = delete;

  TModalResult Show(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                    TMsgDlgBtn DefaultButton) override;
  void Answer(TModalResult Result) { FAnswers.append(Result); }
  // The texts shown so far, in order.
  QStringList Texts() const;

  QList<TShownMessage> Shown;

private:
  QList<TModalResult> FAnswers;
  TMessageService* FPrevious;
};

// Installed for its lifetime; records the URLs instead of opening them.
class TRecordingShell final : public TShell {
public:
  TRecordingShell();
  ~TRecordingShell() override;
  TRecordingShell(const TRecordingShell&) = delete;
  TRecordingShell& operator=(const TRecordingShell&) = delete;

  void Open(const QUrl& Url) override { Opened.append(Url); }

  QList<QUrl> Opened;

private:
  TShell* FPrevious;
};

// A fresh temporary folder that is the process's current folder for the
// fixture's lifetime (relative database names resolve under it).
class TCurrentFolder {
public:
  TCurrentFolder();
  ~TCurrentFolder();
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

  // Path of Name inside the folder.
  QString Path(const QString& Name) const { return FFolder.filePath(Name); }
  // Creates the folder Name (and the folders above it) inside the folder.
  QString MakeFolder(const QString& Name) const;
  // Creates the file Name inside the folder holding Contents.
  QString MakeFile(const QString& Name, const QByteArray& Contents = "x") const;

private:
  QTemporaryDir FFolder;
  QString FPrevious;
};

}  // namespace varnak

// The test main: runs the Qt Test suite Suite inside the program's
// application object, so that its error handling is the one under test.
#define VARNAK_UI_TEST_MAIN(Suite)                \
  int main(int Argc, char** Argv) {               \
    varnak::TApplication Application(Argc, Argv); \
    Suite Tests;                                  \
    return QTest::qExec(&Tests, Argc, Argv);      \
  }
