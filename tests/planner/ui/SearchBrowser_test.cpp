// The search window's "Launch Browser" URL opened in a real browser:
// headless Chromium asks the query server for the exact URL that the window
// builds from its default Query URL, on the demo database; the legs on the
// page are those the window lists. The page's screenshot is written to the
// build folder (screenshots/server-answer.png) for a person to look at.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <unistd.h>

#include "UiTestSupport.h"
#include "planner/data/DataMod.h"
#include "planner/server/HttpServer.h"
#include "planner/server/ModelSearch.h"
#include "planner/server/QueryService.h"
#include "planner/data/DemoDatabase.h"
#include "planner/ui/MaskEdit.h"
#include "planner/ui/Search.h"
#include "planner/ui/TownComboBox.h"

namespace varnak {
namespace {

// What one run of Chromium gave: its standard output and error, and
// whether it ended by itself with exit status 0.
struct TChromiumRun {
  bool Succeeded = false;
  QByteArray Output;
  QString Errors;
};

// Runs Chromium headless on Url with Extra arguments and a fresh profile,
// giving up after a minute.
TChromiumRun RunChromium(const QString& Chromium, const QStringList& Extra, const QString& Url) {
  QTemporaryDir Profile;
  QStringList Arguments = {"--headless",      "--disable-gpu",          "--disable-quic",
                           "--no-first-run",  "--disable-background-networking",
                           "--disable-component-update", "--disable-sync", "--user-data-dir=" + Profile.path()};
  if (geteuid() == 0) Arguments << "--no-sandbox";
  QProcess Browser;
  Browser.setProcessChannelMode(QProcess::SeparateChannels);
  Browser.start(Chromium, Arguments + Extra + QStringList{Url});
  TChromiumRun Run;
  if (!Browser.waitForFinished(60'000)) {
    Browser.kill();
    Browser.waitForFinished();
    Run.Errors = "did not finish within a minute\n";
  } else {
    Run.Succeeded = Browser.exitStatus() == QProcess::NormalExit && Browser.exitCode() == 0;
  }
  Run.Output = Browser.readAllStandardOutput();
  Run.Errors += QString::fromLocal8Bit(Browser.readAllStandardError());
  return Run;
}

// Chromium's own line saying that it found no sandbox to run its pages in
// (a user without user namespaces, say in a chroot), or an empty string.
QString NoSandboxReason(const TChromiumRun& Run) {
  if (Run.Succeeded) return {};
  for (const QString& Line : Run.Errors.split('\n'))
    if (Line.contains("No usable sandbox")) return Line.trimmed();
  return {};
}

// The rows of the page's table of legs, each as its five cells joined by
// "|", the cells' texts unescaped.
QStringList PageRows(const QString& Dom) {
  QStringList Rows;
  static const QRegularExpression RowPattern("<tr>(<td>.*?</td>)</tr>");
  static const QRegularExpression CellPattern("<td>(.*?)</td>");
  for (const QRegularExpressionMatch& Row : RowPattern.globalMatch(Dom)) {
    QStringList Cells;
    for (const QRegularExpressionMatch& Cell : CellPattern.globalMatch(Row.captured(1)))
      Cells << QTextDocumentFragment::fromHtml(Cell.captured(1)).toPlainText();
    Rows << Cells.join('|');
  }
  return Rows;
}

class SearchBrowserTest : public QObject {
  Q_OBJECT

private slots:
  void LaunchBrowserShowsTheAnswer() {
    const QString Chromium = QStandardPaths::findExecutable("chromium");
    if (Chromium.isEmpty()) QSKIP("Debian's chromium is not installed (scripts/install-deps.sh test)");
    TCurrentFolder Folder;
    TScriptedMessages Messages;
    TRecordingShell Shell;
    CreateDemoDatabase(Folder.Path("velmont"));
    std::vector<TServedDatabase> Served;
    Served.push_back({"velmont", std::make_unique<TModelSearch>(Folder.Path("velmont"))});
    const TQueryService Service(std::move(Served));
    THttpServer Server("127.0.0.1", 0, {}, [&Service](const TWebRequest& Request) { return Service.Answer(Request); });
    Server.Start(2);

    TMessageQuestions Questions;
    TRoutesDataModule DataModule(Folder.Path("Varnak.ini"), Questions, TSettingsWrite::Never);
    DataModule.SetDatabaseDir("velmont");
    TSearchForm Form(DataModule);
    ShowModeless(&Form);
    // The default Query URL, on the server's port.
    QString Base = DefaultQueryURL;
    Base.replace(":8080", ":" + QString::number(Server.GetPort()));
    Form.URLEdit->setText(Base);
    Form.DepartureComboBox->SelectTown("Port_Ellin");
    Form.ArrivalComboBox->SelectTown("Tillbury");
    Form.Combobox->setCurrentIndex(Form.Combobox->findText("Monday"));
    Form.HourEdit->setFocus();
    QTest::keyClicks(Form.HourEdit, "0800");
    Form.BrowserCheckBox->setChecked(true);
    QTest::mouseClick(Form.SubmitButton, Qt::LeftButton);
    QCOMPARE(Messages.Texts(), QStringList());
    QCOMPARE(Shell.Opened.size(), 1);
    const QString Url = Shell.Opened.front().toString(QUrl::FullyEncoded);

    QStringList WindowRows;
    for (int Row = 0; Row < Form.ListView->topLevelItemCount(); ++Row) {
      QStringList Cells;
      for (int Column = 0; Column < 5; ++Column) Cells << Form.ListView->topLevelItem(Row)->text(Column);
      WindowRows << Cells.join('|');
    }
    QVERIFY(WindowRows.size() >= 2);

    const TChromiumRun Page = RunChromium(Chromium, {"--dump-dom"}, Url);
    const QString NoSandbox = NoSandboxReason(Page);
    if (!NoSandbox.isEmpty())
      QSKIP(qPrintable("Chromium cannot run here for this user, it has no usable sandbox: " + NoSandbox));
    QVERIFY2(Page.Succeeded, qPrintable(Page.Errors));
    const QString Dom = QString::fromUtf8(Page.Output);
    QVERIFY2(Dom.contains("From <b>Port Ellin</b> to <b>Tillbury</b>"), qPrintable(Dom));
    // The page names the towns as the window does: as people read them.
    QCOMPARE(PageRows(Dom), WindowRows);
    QVERIFY(Dom.contains("Total travel time: "));

    QDir Shots{QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots")};
    QVERIFY(Shots.mkpath("."));
    const QString Shot = Shots.filePath("server-answer.png");
    QFile::remove(Shot);
    const TChromiumRun Screenshot =
        RunChromium(Chromium, {"--window-size=900,640", "--hide-scrollbars", "--screenshot=" + Shot}, Url);
    QVERIFY2(Screenshot.Succeeded, qPrintable(Screenshot.Errors));
    QVERIFY2(QFileInfo(Shot).size() > 0, qPrintable(Shot));
  }
};

}  // namespace
}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::SearchBrowserTest)
#include "SearchBrowser_test.moc"
