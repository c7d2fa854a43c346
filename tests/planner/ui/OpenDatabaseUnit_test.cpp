// Both database dialogs: the open-database dialog and the new-database
// dialog derived from it.
#include "planner/ui/OpenDatabaseUnit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "UiTestSupport.h"
#include "planner/data/DataMod.h"
#include "planner/ui/DirectoryEdit.h"
#include "planner/ui/NewDatabase.h"

namespace varnak {
namespace {

// What a dialog test needs, built anew in each run. The order of the members matters: DataModule
// is built from Folder and Questions, so both must be declared before it, and they are destroyed
// after it.
struct TDialogFixture {
  TCurrentFolder Folder;
  TScriptedMessages Messages;
  TMessageQuestions Questions;
  TRoutesDataModule DataModule{Folder.Path("Varnak.ini"), Questions, TSettingsWrite::Never};
};

// Types Text into the dialog's folder field (replacing what it held) and
// presses OK.
void EnterFolder(TOpenDatabaseDlg& Dialog, const QString& Text) {
  // Typed keys are added to what the field holds, and the open-database dialog starts with the
  // current folder in it. Without the clear, "db" would be joined to that path. An empty Text
  // leaves the field empty when OK is pressed.
  Dialog.OpenDataBaseEdit->Edit->clear();
  QTest::keyClicks(Dialog.OpenDataBaseEdit->Edit, Text);
  QTest::mouseClick(Dialog.OKBtn, Qt::LeftButton);
}

// Message texts the tests expect. The first three are compared whole; DatabaseExists is only the
// first part of its message, which goes on with the folder and the number of routes.
const QString DoesNotExist = "This directory does not exist";
const QString CreateIt = "This directory does not exist. Do you want to create it?";
const QString CouldNotCreate = "Could not create directory";
const QString DatabaseExists = "Database Exists. Do you want to drop it?";

// Counts the rows through the data module's current database. A failed query gives -1, so a
// missing table can't be taken for an empty one, which gives 0.
int RoutesTownsRows(TRoutesDataModule& DataModule) {
  QSqlQuery Query(DataModule.Database());
  if (!Query.exec("select count(*) from routestowns") || !Query.next()) return -1;
  return Query.value(0).toInt();
}

}  // namespace

// Tests run the real dialogs against a real data module and compare the scripted messages with the
// expected ones. Answers must be queued before OK is pressed, because the simulated click returns
// only after the dialog has handled it, questions included. Most tests then check three things
// together: the messages shown, the data module's folder and whether the dialog is still open.
class TDatabaseDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void CaptionsAndLabels() {
    TDialogFixture F;
    TOpenDatabaseDlg Open(F.DataModule);
    TNewDatabaseDlg New(F.DataModule);
    QCOMPARE(Open.windowTitle(), QString("Open Database"));
    QCOMPARE(Open.DirectoryLabel->text(), QString("Insert Directory where database is located"));
    QCOMPARE(New.windowTitle(), QString("New Database"));
    QCOMPARE(New.DirectoryLabel->text(), QString("Insert directory where database must be created"));
    // The cast gives both list elements the same pointer type; without it the type of the braced
    // list can't be deduced.
    for (TOpenDatabaseDlg* Dialog : {&Open, static_cast<TOpenDatabaseDlg*>(&New)}) {
      QCOMPARE(Dialog->OKBtn->text(), QString("OK"));
      QCOMPARE(Dialog->CancelBtn->text(), QString("Cancel"));
      QVERIFY(Dialog->OKBtn->isDefault());
      QCOMPARE(Dialog->size(), QSize(462, 210));
    }
    // This setting is where the two dialogs' folder fields differ: only the new-database dialog's
    // field allows a folder to be created.
    QVERIFY(!Open.OpenDataBaseEdit->GetAllowCreate());
    QVERIFY(New.OpenDataBaseEdit->GetAllowCreate());
  }

  void OpenDatabase_data() {
    QTest::addColumn<QString>("Folder");
    QTest::addColumn<QString>("File");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<bool>("Opened");
    QTest::newRow("existing folder by name") << "db"
                                             << ""
                                             << "db" << true;
    QTest::newRow("existing nested folder") << "a/b"
                                            << ""
                                            << "a/b" << true;
    QTest::newRow("missing folder") << ""
                                    << ""
                                    << "nowhere" << false;
    // The name exists here, but as a plain file, so checking that the path exists would not be
    // enough to refuse it.
    QTest::newRow("file, not a folder") << ""
                                        << "plain"
                                        << "plain" << false;
    QTest::newRow("empty field") << ""
                                 << ""
                                 << "" << false;
  }
  void OpenDatabase() {
    QFETCH(QString, Folder);
    QFETCH(QString, File);
    QFETCH(QString, Typed);
    QFETCH(bool, Opened);
    TDialogFixture F;
    if (!Folder.isEmpty()) F.Folder.MakeFolder(Folder);
    if (!File.isEmpty()) F.Folder.MakeFile(File);
    // Taken before the dialog acts, so that a refused folder can be shown to leave the data module
    // where it was.
    const QString Before = F.DataModule.GetDatabaseDir();
    TOpenDatabaseDlg Dialog(F.DataModule);
    Dialog.show();
    EnterFolder(Dialog, Typed);
    if (Opened) {
      QCOMPARE(F.Messages.Texts(), QStringList());
      // The data module reports the resolved folder, not the typed text, so the typed name is
      // resolved in the same way before comparing.
      QCOMPARE(F.DataModule.GetDatabaseDir(), TRoutesDataModule::ResolveDatabaseDir(Typed));
      QVERIFY(!Dialog.isVisible());
    } else {
      QCOMPARE(F.Messages.Texts(), QStringList({DoesNotExist}));
      QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtWarning);
      QCOMPARE(F.Messages.Shown[0].Buttons, TMsgDlgButtons::mbOK);
      QCOMPARE(F.DataModule.GetDatabaseDir(), Before);
      QVERIFY(Dialog.isVisible());
      // The refused text stays in the field, so the user can correct it instead of typing it
      // again.
      QCOMPARE(Dialog.OpenDataBaseEdit->Text(), Typed);
    }
  }

  void EnterPressesOK() {
    TDialogFixture F;
    F.Folder.MakeFolder("db");
    TOpenDatabaseDlg Dialog(F.DataModule);
    Dialog.show();
    Dialog.OpenDataBaseEdit->SetText("db");
    // The key goes to the line edit, not to the button, so this passes only if Return in the field
    // has the effect of OK.
    QTest::keyClick(Dialog.OpenDataBaseEdit->Edit, Qt::Key_Return);
    QCOMPARE(F.DataModule.GetDatabaseDir(), F.Folder.Path("db"));
    QVERIFY(!Dialog.isVisible());
  }

  void NewDatabase_data() {
    QTest::addColumn<QString>("Folder");
    QTest::addColumn<QString>("File");
    QTest::addColumn<QString>("Typed");
    // Answers are given to the dialog's questions in order, and Messages lists all the texts
    // expected, also in order. With Yes and a folder that can't be made, that is the question
    // followed by the error.
    QTest::addColumn<QList<TModalResult>>("Answers");
    QTest::addColumn<QStringList>("Messages");
    QTest::addColumn<bool>("Created");
    using TAnswers = QList<TModalResult>;
    QTest::newRow("existing folder") << "db"
                                     << ""
                                     << "db" << TAnswers{} << QStringList{} << true;
    QTest::newRow("missing folder, Yes")
        << ""
        << ""
        << "db" << TAnswers{TModalResult::mrYes} << QStringList{CreateIt} << true;
    QTest::newRow("missing folder, No")
        << ""
        << ""
        << "db" << TAnswers{TModalResult::mrNo} << QStringList{CreateIt} << false;
    // Only the last level of a path is created. As "up" doesn't exist, "up/db" fails even after
    // Yes.
    QTest::newRow("parent missing, Yes")
        << ""
        << ""
        << "up/db" << TAnswers{TModalResult::mrYes} << QStringList{CreateIt, CouldNotCreate} << false;
    QTest::newRow("empty field, Yes")
        << ""
        << ""
        << "" << TAnswers{TModalResult::mrYes} << QStringList{CreateIt, CouldNotCreate} << false;
    QTest::newRow("file, not a folder, Yes")
        << ""
        << "plain"
        << "plain" << TAnswers{TModalResult::mrYes} << QStringList{CreateIt, CouldNotCreate} << false;
  }
  void NewDatabase() {
    QFETCH(QString, Folder);
    QFETCH(QString, File);
    QFETCH(QString, Typed);
    QFETCH(QList<TModalResult>, Answers);
    QFETCH(QStringList, Messages);
    QFETCH(bool, Created);
    TDialogFixture F;
    if (!Folder.isEmpty()) F.Folder.MakeFolder(Folder);
    if (!File.isEmpty()) F.Folder.MakeFile(File);
    for (TModalResult Answer : Answers) F.Messages.Answer(Answer);
    const QString Before = F.DataModule.GetDatabaseDir();
    TNewDatabaseDlg Dialog(F.DataModule);
    Dialog.show();
    EnterFolder(Dialog, Typed);
    QCOMPARE(F.Messages.Texts(), Messages);
    // The size checks keep Shown from being indexed past its end in rows that expect no message or
    // just one.
    if (!Messages.isEmpty()) QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtInformation);
    if (Messages.size() > 1) QCOMPARE(F.Messages.Shown[1].Kind, TMsgDlgType::mtError);
    QCOMPARE(Dialog.isVisible(), !Created);
    if (Created) {
      QCOMPARE(F.DataModule.GetDatabaseDir(), F.Folder.Path(Typed));
      // Zero rows, not -1, shows that the table was made, so OK created a database and didn't
      // merely switch folders.
      QCOMPARE(RoutesTownsRows(F.DataModule), 0);
    } else {
      QCOMPARE(F.DataModule.GetDatabaseDir(), Before);
      // Asks whether it is a folder, not whether it exists, because in the "plain" row a file of
      // that name is still there. An empty name is skipped, as it names no folder that could have
      // been created.
      if (!Typed.isEmpty()) QCOMPARE(QFileInfo(F.Folder.Path(Typed)).isDir(), false);
      QCOMPARE(Dialog.OpenDataBaseEdit->Text(), Typed);
    }
  }

  void NewDatabaseOverAnExistingOne_data() {
    QTest::addColumn<TModalResult>("Answer");
    QTest::addColumn<int>("RowsLeft");
    QTest::newRow("drop it") << TModalResult::mrYes << 0;
    QTest::newRow("keep it") << TModalResult::mrNo << 1;
  }
  void NewDatabaseOverAnExistingOne() {
    QFETCH(TModalResult, Answer);
    QFETCH(int, RowsLeft);
    TDialogFixture F;
    F.Folder.MakeFolder("db");
    // Prepares a database with one route in "db", then moves the data module away, so the dialog
    // itself has to bring it back to "db".
    F.DataModule.SetDatabaseDir("db");
    F.DataModule.CreateDatabase();
    QSqlQuery(F.DataModule.Database()).exec("insert into routestowns values ('North', 'A', 0)");
    F.DataModule.SetDatabaseDir("elsewhere");
    TNewDatabaseDlg Dialog(F.DataModule);
    Dialog.show();
    F.Messages.Answer(Answer);
    EnterFolder(Dialog, "db");
    // The whole text is compared, including the count taken from the one inserted row and its
    // singular "route".
    QCOMPARE(F.Messages.Texts(), QStringList({DatabaseExists + "\n\nThe database in " +
                                              QDir::toNativeSeparators(F.Folder.Path("db")) +
                                              " holds 1 route; dropping it deletes every one."}));
    QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtConfirmation);
    // No is the default, so pressing Enter without reading the question doesn't drop the data.
    QCOMPARE(F.Messages.Shown[0].DefaultButton, TMsgDlgBtn::mbNo);
    QVERIFY(!Dialog.isVisible());
    // Both answers close the dialog and leave the data module on "db". Yes leaves a new empty
    // table with 0 rows; No opens the existing database with its 1 row.
    QCOMPARE(RoutesTownsRows(F.DataModule), RowsLeft);
  }

  void DataModuleErrorsKeepTheDialogOpen() {
    TDialogFixture F;
    F.Folder.MakeFolder("broken");
    // 4096 bytes of 'z' lack the SQLite file header, so the file is there but can't be read as a
    // database.
    F.Folder.MakeFile("broken/timetable.sqlite", QByteArray(4096, 'z'));
    for (bool NewOne : {false, true}) {
      // Both passes share one fixture, so the list is emptied to make the count of 1 below apply
      // to this pass alone.
      F.Messages.Shown.clear();
      std::unique_ptr<TOpenDatabaseDlg> Dialog = NewOne ? std::make_unique<TNewDatabaseDlg>(F.DataModule)
                                                        : std::make_unique<TOpenDatabaseDlg>(F.DataModule);
      Dialog->show();
      EnterFolder(*Dialog, "broken");
      QCOMPARE(F.Messages.Shown.size(), 1);
      QCOMPARE(F.Messages.Shown[0].Kind, TMsgDlgType::mtError);
      QVERIFY2(F.Messages.Shown[0].Text.contains("timetable.sqlite"), qPrintable(F.Messages.Shown[0].Text));
      QVERIFY(Dialog->isVisible());
    }
  }

  void CancelKeepsTheTypedText_data() {
    QTest::addColumn<bool>("NewOne");
    QTest::addColumn<bool>("ByEscape");
    QTest::newRow("open, Cancel") << false << false;
    QTest::newRow("open, Escape") << false << true;
    QTest::newRow("new, Cancel") << true << false;
    QTest::newRow("new, Escape") << true << true;
  }
  void CancelKeepsTheTypedText() {
    QFETCH(bool, NewOne);
    QFETCH(bool, ByEscape);
    TDialogFixture F;
    F.Folder.MakeFolder("db");
    const QString Before = F.DataModule.GetDatabaseDir();
    std::unique_ptr<TOpenDatabaseDlg> Dialog = NewOne ? std::make_unique<TNewDatabaseDlg>(F.DataModule)
                                                      : std::make_unique<TOpenDatabaseDlg>(F.DataModule);
    // The open-database dialog starts with the current folder and the new-database dialog with an
    // empty field, so "db" differs from both starting texts.
    QCOMPARE(Dialog->OpenDataBaseEdit->Text(), NewOne ? QString() : Before);
    Dialog->show();
    Dialog->OpenDataBaseEdit->SetText("db");
    if (ByEscape)
      QTest::keyClick(Dialog->OpenDataBaseEdit->Edit, Qt::Key_Escape);
    else
      QTest::mouseClick(Dialog->CancelBtn, Qt::LeftButton);
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(F.DataModule.GetDatabaseDir(), Before);
    // Shown again to check that neither closing nor reopening resets the field, although the
    // cancelled text never reached the data module.
    Dialog->show();
    QCOMPARE(Dialog->OpenDataBaseEdit->Text(), QString("db"));
    QCOMPARE(F.Messages.Texts(), QStringList());
  }

  // The open-database dialog's field is filled once, at creation; the
  // new-database dialog's starts empty, so it never offers a folder that
  // holds a database, and keeps what the user typed.
  void FieldsAtCreation() {
    TDialogFixture F;
    F.Folder.MakeFolder("db");
    const QString Before = F.DataModule.GetDatabaseDir();
    TOpenDatabaseDlg Open(F.DataModule);
    // Created before the folder changes and shown after it, so an empty field also proves that
    // showing the dialog doesn't fill in the current folder.
    TNewDatabaseDlg New(F.DataModule);
    QCOMPARE(Open.OpenDataBaseEdit->Text(), Before);
    Open.show();
    EnterFolder(Open, "db");
    QCOMPARE(F.DataModule.GetDatabaseDir(), F.Folder.Path("db"));
    New.show();
    QCOMPARE(New.OpenDataBaseEdit->Text(), QString());
    QTest::keyClicks(New.OpenDataBaseEdit->Edit, "fresh");
    QTest::mouseClick(New.CancelBtn, Qt::LeftButton);
    New.show();
    QCOMPARE(New.OpenDataBaseEdit->Text(), QString("fresh"));
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TDatabaseDialogsTest)
#include "OpenDatabaseUnit_test.moc"
