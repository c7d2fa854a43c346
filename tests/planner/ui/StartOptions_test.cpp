/*
 * Checks how the command line is read, what the usage text names, and where the user's data folder
 * lies and how it is entered. The folder tests steer UserDataFolder() and EnterUserDataFolder()
 * through XDG_DATA_HOME, which TEnvironment changes for one scope. Entering the folder moves the
 * current folder of the whole process, so those tests note it first and go back or compare
 * afterwards.
 */
#include "planner/ui/StartOptions.h"

#include <QDir>
#include <QTest>

#include "UiTestSupport.h"
#include "planner/Version.h"
#include "platform/Exception.h"

namespace varnak {

// Sets an environment variable for its lifetime, or unsets it (Value
// null), and puts the old value back.
class TEnvironment {
public:
  // The old value is read in the initialisers, before the body changes anything. Name is kept as a
  // pointer and must outlive the object, as a string literal does.
  TEnvironment(const char* Name, const QString& Value)
      : FName(Name), FOld(qgetenv(Name)), FWasSet(qEnvironmentVariableIsSet(Name)) {
    if (Value.isNull())
      qunsetenv(Name);
    else
      qputenv(Name, Value.toLocal8Bit());
  }
  // FWasSet is needed because qgetenv() gives an empty array both for an unset variable and for an
  // empty one.
  ~TEnvironment() {
    if (FWasSet)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }
  // A copy would put the old value back a second time.
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

private:
  const char* FName;
  QByteArray FOld;
  bool FWasSet;
};

class TStartOptionsTest : public QObject {
  Q_OBJECT

private slots:
  void ReadsItsOwnOptionsAndLeavesTheRestToQt_data() {
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<bool>("Version");
    QTest::addColumn<bool>("Help");
    QTest::addColumn<bool>("InDataFolder");
    QTest::newRow("none") << QStringList{"varnak"} << false << false << false;
    QTest::newRow("version") << QStringList{"varnak", "--version"} << true << false << false;
    QTest::newRow("help") << QStringList{"varnak", "--help"} << false << true << false;
    QTest::newRow("short help") << QStringList{"varnak", "-h"} << false << true << false;
    QTest::newRow("data folder among Qt's")
        << QStringList{"varnak", "-platform", "offscreen", "--in-data-folder"} << false << false << true;
    // The first argument is skipped, so "--version" in that place sets nothing.
    QTest::newRow("program name is no option") << QStringList{"--version"} << false << false << false;
  }
  void ReadsItsOwnOptionsAndLeavesTheRestToQt() {
    QFETCH(QStringList, Arguments);
    const TStartOptions Options = ReadStartOptions(Arguments);
    QFETCH(bool, Version);
    QFETCH(bool, Help);
    QFETCH(bool, InDataFolder);
    QCOMPARE(Options.Version, Version);
    QCOMPARE(Options.Help, Help);
    QCOMPARE(Options.InDataFolder, InDataFolder);
  }

  void UsageNamesTheVersionOptionsAndFolders() {
    const QString Usage = StartUsage();
    for (const QString& Text :
         {QString(VarnakVersion), QString("--in-data-folder"), QString("help/help.html"), QString("velmont"),
          QString("Varnak.ini"), UserDataFolder()})
      QVERIFY2(Usage.contains(Text), qPrintable(Text));
  }

  void DataFolderFollowsXdgDataHome_data() {
    QTest::addColumn<QString>("XdgDataHome");
    QTest::addColumn<QString>("Expected");
    // The slash at the end is not doubled in the result.
    QTest::newRow("set") << "/srv/data/"
                         << "/srv/data/varnak";
    // A null QString makes TEnvironment unset the variable, which leads to the default below the
    // home folder.
    QTest::newRow("unset") << QString() << QDir::homePath() + "/.local/share/varnak";
    QTest::newRow("relative is ignored") << "data" << QDir::homePath() + "/.local/share/varnak";
  }
  void DataFolderFollowsXdgDataHome() {
    QFETCH(QString, XdgDataHome);
    QFETCH(QString, Expected);
    const TEnvironment Environment("XDG_DATA_HOME", XdgDataHome);
    QCOMPARE(UserDataFolder(), Expected);
  }

  void EnteringTheDataFolderMakesIt() {
    const TCurrentFolder Folder;
    const TEnvironment Environment("XDG_DATA_HOME", Folder.Path("data"));
    const QString Before = QDir::currentPath();
    EnterUserDataFolder();
    const QString Entered = QDir::currentPath();
    // Goes back before the comparison, since a failing QCOMPARE returns at once and would leave
    // later tests in the data folder.
    QDir::setCurrent(Before);
    // canonicalPath() resolves symbolic links and is empty for a folder that does not exist.
    QCOMPARE(Entered, QDir(Folder.Path("data/varnak")).canonicalPath());
  }

  void AFolderThatCannotBeMadeIsNamed() {
    const TCurrentFolder Folder;
    Folder.MakeFile("data");  // a file where the folder above should be
    const TEnvironment Environment("XDG_DATA_HOME", Folder.Path("data"));
    const QString Before = QDir::currentPath();
    try {
      EnterUserDataFolder();
      QFAIL("entered");
    } catch (const quillet::Exception& Error) {
      QVERIFY2(QString::fromUtf8(Error.what()).contains(Folder.Path("data/varnak")), Error.what());
    }
    // A failed attempt must leave the current folder as it was.
    QCOMPARE(QDir::currentPath(), Before);
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TStartOptionsTest)
#include "StartOptions_test.moc"
