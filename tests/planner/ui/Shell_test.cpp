// The desktop's shell for real: the opener it runs is a script of the test,
// found first on PATH, that records what it was given and ends as told.
#include "planner/ui/Shell.h"

#include <QFile>
#include <QTest>

#include "UiTestSupport.h"
#include "platform/Exception.h"

namespace varnak {
namespace {

// PATH holds only a folder with an opener script (or none) for the
// fixture's lifetime.
struct TOpenerFixture {
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  QByteArray PreviousPath = qgetenv("PATH");

  ~TOpenerFixture() { qputenv("PATH", PreviousPath); }

  // An opener that writes its argument to "opened" and ends with ExitCode.
  void InstallOpener(int ExitCode) {
    Folder.MakeFolder("bin");
    const QString Script = Folder.MakeFile(
        "bin/" + DesktopOpener,
        QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(Folder.Path("opened")).arg(ExitCode).toUtf8());
    QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", (Folder.Path("bin") + ":/bin:/usr/bin").toLocal8Bit());
  }
  QString Opened() const {
    QFile File(Folder.Path("opened"));
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
  }
};

}  // namespace

class TShellTest : public QObject {
  Q_OBJECT

private slots:
  // What the opener is given, and what the user is told when it fails.
  void Opener_data() {
    QTest::addColumn<QUrl>("Url");
    QTest::addColumn<int>("ExitCode");
    QTest::addColumn<QString>("Given");
    QTest::addColumn<QStringList>("Told");
    const QUrl Page = QUrl::fromLocalFile("/opt/varnak/help/help.html");
    const QUrl Query("http://localhost:8080/scripts/cadencia.exe?database=velmont&Departure=A%26B");
    QTest::newRow("a page, opened") << Page << 0 << "/opt/varnak/help/help.html" << QStringList();
    QTest::newRow("a URL, opened") << Query << 0 << Query.toString(QUrl::FullyEncoded) << QStringList();
    QTest::newRow("a page, no viewer")
        << Page << 3 << "/opt/varnak/help/help.html"
        << QStringList{"Could not open /opt/varnak/help/help.html: xdg-open ended with exit code 3"};
    QTest::newRow("a URL, no browser")
        << Query << 4 << Query.toString(QUrl::FullyEncoded)
        << QStringList{"Could not open " + Query.toString(QUrl::FullyEncoded) + ": xdg-open ended with exit code 4"};
  }
  void Opener() {
    QFETCH(QUrl, Url);
    QFETCH(int, ExitCode);
    QFETCH(QString, Given);
    QFETCH(QStringList, Told);
    TOpenerFixture F;
    F.InstallOpener(ExitCode);
    ShellOpen(Url);
    QTRY_COMPARE(F.Opened(), Given);
    QTRY_COMPARE(F.Messages.Texts(), Told);
    QTest::qWait(50);  // nothing more comes
    QCOMPARE(F.Messages.Texts(), Told);
  }

  // Without an opener nothing can be handed over: the request raises.
  void NoOpener() {
    TOpenerFixture F;
    qputenv("PATH", F.Folder.MakeFolder("empty").toLocal8Bit());
    const QUrl Page = QUrl::fromLocalFile("/opt/varnak/help/help.html");
    try {
      ShellOpen(Page);
      QFAIL("no error");
    } catch (const quillet::Exception& Error) {
      QVERIFY2(QString(Error.what()).startsWith("Could not open /opt/varnak/help/help.html: xdg-open could not be started"),
               Error.what());
    }
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TShellTest)
#include "Shell_test.moc"
