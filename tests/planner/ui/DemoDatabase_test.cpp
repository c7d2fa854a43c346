/*
 * Creates the demo database in a temporary folder and reads it back, partly through the data
 * module's own queries and partly with SQL on its connection. The other test makes the creation
 * fail and checks the error text. Both list the folder afterwards, hidden entries included, so
 * that leftovers would show.
 */
#include "planner/ui/DemoDatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

#include "UiTestSupport.h"
#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"

namespace varnak {

class TDemoDatabaseTest : public QObject {
  Q_OBJECT

private slots:
  void CreatesTheNetwork() {
    TCurrentFolder Folder;
    TMessageQuestions Questions;
    // The database is complete before the data module is pointed at it.
    CreateDemoDatabase(Folder.Path("velmont"));
    QCOMPARE(QDir(Folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"velmont"}));
    TRoutesDataModule DataModule(Folder.Path("Varnak.ini"), Questions, TSettingsWrite::Never);
    DataModule.SetDatabaseDir("velmont");
    DataModule.OpenTownListQuery();
    QCOMPARE(DataModule.TownListQuery()->rowCount(), 12);
    DataModule.OpenRoutesQuery();
    QCOMPARE(DataModule.RoutesQuery()->rowCount(), 8);
    // Every route has weekday and weekend runs, and its towns are the
    // columns of its table in route order.
    for (int Row = 0; Row < 8; ++Row) {
      const QString Route = DataModule.RoutesQuery()->index(Row, 0).data().toString();
      // A route's name is also the name of its table. SQL cannot bind a table name as a value, so
      // it is put into the text between double quotes.
      QSqlQuery Query(DataModule.Database());
      // A query stands before its first record after exec, so next is needed before value can be
      // read.
      QVERIFY(Query.exec(QString("select count(*) from \"%1\" where DAYS = 'mtwhf'").arg(Route)) &&
              Query.next());
      QVERIFY2(Query.value(0).toInt() > 0, qPrintable(Route));
      QVERIFY(Query.exec(QString("select count(*) from \"%1\" where DAYS = 'su'").arg(Route)) &&
              Query.next());
      QVERIFY2(Query.value(0).toInt() > 0, qPrintable(Route));
      DataModule.OpenTable(DataModule.RoutesTable(), Route);
      QSqlQuery Towns(DataModule.Database());
      Towns.prepare("select town from routestowns where route = ? order by inorder");
      Towns.addBindValue(Route);
      QVERIFY(Towns.exec());
      // Town columns begin at 1, since column 0 holds the vehicle.
      for (int Column = 1; Towns.next(); ++Column)
        QCOMPARE(DataModule.RoutesTable()->headerData(Column, Qt::Horizontal).toString(),
                 Towns.value(0).toString());
    }
  }

  // Existing is made as a plain file before the call. In the first row it takes the target's own
  // name; in the second it stands where the target's parent folder would have to be.
  void RefusesAndLeavesNothingBehind_data() {
    QTest::addColumn<QString>("Existing");
    QTest::addColumn<QString>("Target");
    QTest::newRow("target exists") << "velmont"
                                   << "velmont";
    QTest::newRow("parent is a file") << "plain"
                                      << "plain/velmont";
  }
  void RefusesAndLeavesNothingBehind() {
    QFETCH(QString, Existing);
    QFETCH(QString, Target);
    TCurrentFolder Folder;
    Folder.MakeFile(Existing);
    try {
      CreateDemoDatabase(Folder.Path(Target));
      // Reached only if no exception came; QFAIL records the failure and leaves the function.
      QFAIL("created");
    } catch (const EDatabaseError& Error) {
      QVERIFY2(QString::fromUtf8(Error.what()).contains(Folder.Path(Existing)), Error.what());
    }
    // The file that was in the way is still there, and no half-made database lies beside it.
    QCOMPARE(QDir(Folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({Existing}));
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TDemoDatabaseTest)
#include "DemoDatabase_test.moc"
