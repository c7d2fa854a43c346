/*
 * Sends each request to open something through one replaceable shell pointer, which falls back to
 * the desktop's shell. On Unix desktops other than macOS that shell runs the opener as a child
 * process, so a failure can surface twice: at once as an exception when the process does not
 * start, or later in an error box when it ends badly. Elsewhere QDesktopServices answers at once
 * and a failure is an exception.
 */
#include "planner/ui/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

#include "planner/ui/Application.h"
#include "planner/ui/MessageService.h"
#include "platform/Exception.h"

namespace varnak {
namespace {

QString Target(const QUrl& Url) {
  return Url.isLocalFile() ? Url.toLocalFile() : Url.toString(QUrl::FullyEncoded);
}

[[noreturn]] void RaiseOpenFailure(const QUrl& Url, const QString& Reason) {
  throw quillet::Exception(OpenFailureText(Url, Reason).toStdString());
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Runs the desktop's opener itself, which QDesktopServices would start
// detached and never hear from again: its exit code says whether anything
// was opened.
class TDesktopShell final : public TShell {
public:
  void Open(const QUrl& Url) override {
    // The process outlives this call, so the application object owns it until the finished handler
    // frees it.
    auto* Opener = new QProcess(QCoreApplication::instance());
    Opener->setProgram(DesktopOpener);
    Opener->setArguments({Target(Url)});
    Opener->setStandardOutputFile(QProcess::nullDevice());
    Opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(Opener, &QProcess::finished, Opener, [Opener, Url](int Code, QProcess::ExitStatus Status) {
      // Deletion is deferred because the process is still emitting its own signal here.
      Opener->deleteLater();
      // An opener still running when the program ends is stopped then;
      // that is no failure to tell.
      if (QCoreApplication::closingDown() || (Status == QProcess::NormalExit && Code == 0)) return;
      const QString Reason = Status == QProcess::NormalExit
                                 ? DesktopOpener + " ended with exit code " + QString::number(Code)
                                 : DesktopOpener + " stopped abnormally";
      RunHandler([&] { MessageDlg(OpenFailureText(Url, Reason), TMsgDlgType::mtError, TMsgDlgButtons::mbOK); });
    });
    Opener->start();
    if (Opener->waitForStarted()) return;
    // The reason is read before the delete, since errorString needs the process object. A process
    // that never started emits no finished signal, so the handler above would not free it.
    const QString Reason = DesktopOpener + " could not be started (" + Opener->errorString() + ")";
    delete Opener;
    RaiseOpenFailure(Url, Reason);
  }
};
#else
class TDesktopShell final : public TShell {
public:
  void Open(const QUrl& Url) override {
    if (!QDesktopServices::openUrl(Url)) RaiseOpenFailure(Url, "the desktop has no program for it");
  }
};
#endif

TDesktopShell DesktopShell;
TShell* Installed = &DesktopShell;

}  // namespace

void ShellOpen(const QUrl& Url) { Installed->Open(Url); }

TShell* SetShell(TShell* Shell) {
  TShell* Previous = Installed;
  // Installed is never null, so ShellOpen can call through it unchecked.
  Installed = Shell ? Shell : &DesktopShell;
  return Previous;
}

QString OpenFailureText(const QUrl& Url, const QString& Reason) {
  return "Could not open " + Target(Url) + ": " + Reason;
}

}  // namespace varnak
