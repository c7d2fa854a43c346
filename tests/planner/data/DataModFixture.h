#pragma once
// A data module on a fresh database folder in a temporary directory, with
// questions answered by script, and small readers of the database file.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "planner/data/DataMod.h"
#include "planner/data/SqlName.h"

// Shows texts as texts in failure messages.
inline void PrintTo(const QString& Text, std::ostream* Stream) {
  *Stream << '"' << Text.toStdString() << '"';
}

namespace varnak::test {

// Answers each question with the next scripted answer and records it; an
// unscripted question fails the test and answers No.
class TScriptedQuestions : public TQuestions {
public:
  bool Confirm(const QString& Text) override {
    Asked.push_back(Text);
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << Text.toStdString();
      return false;
    }
    const bool Answer = Answers.front();
    Answers.pop_front();
    return Answer;
  }
  std::deque<bool> Answers;
  QStringList Asked;
};

class DataModFixture : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    Module = std::make_unique<TRoutesDataModule>(SettingsPath(), Questions, TSettingsWrite::Never);
    Module->SetDatabaseDir(DatabaseDir());
  }
  QString SettingsPath() const { return Folder.filePath("config/Varnak.ini"); }
  QString DatabaseDir() const { return Folder.path(); }
  QString DatabaseFile() const { return Folder.filePath("timetable.sqlite"); }

  // Every row of Statement, each row's columns joined by "|", NULL shown as
  // "~".
  QStringList Rows(const QString& Statement) {
    QSqlQuery Query(Module->Database());
    EXPECT_TRUE(Query.exec(Statement)) << Statement.toStdString();
    QStringList Result;
    while (Query.next()) {
      QStringList Columns;
      for (int Column = 0; Column < Query.record().count(); ++Column)
        Columns << (Query.isNull(Column) ? QString("~") : Query.value(Column).toString());
      Result << Columns.join('|');
    }
    return Result;
  }
  QStringList Tables() { return Rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"); }
  QStringList RouteRows(const QString& Route) {
    QSqlQuery Query(Module->Database());
    Query.prepare("SELECT route, town, inorder FROM routestowns WHERE route = ? ORDER BY inorder");
    Query.addBindValue(Route);
    EXPECT_TRUE(Query.exec());
    QStringList Result;
    while (Query.next())
      Result << Query.value(0).toString() + "|" + Query.value(1).toString() + "|" + Query.value(2).toString();
    return Result;
  }
  void Exec(const QString& Statement) {
    QSqlQuery Query(Module->Database());
    ASSERT_TRUE(Query.exec(Statement)) << Statement.toStdString();
  }

  // Creates route Name through the module and adds Runs (see AddRun).
  void Route(const QString& Name, const QStringList& Towns, const QStringList& Runs) {
    Module->CreateTable(Name, Towns);
    for (const QString& Run : Runs) AddRun(Name, Run);
  }
  // Run: "vehicle|days|time|time|..." with "-" for no time.
  void AddRun(const QString& Route, const QString& Run) {
    const QStringList Fields = Run.split('|');
    QSqlQuery Insert(Module->Database());
    Insert.prepare("INSERT INTO " + QuoteIdentifier(Route) + " VALUES (" +
                   QString("?, ").repeated(Fields.size()) + "NULL)");
    Insert.addBindValue(Fields[0]);
    for (qsizetype Field = 2; Field < Fields.size(); ++Field)
      Insert.addBindValue(Fields[Field] == "-" ? QVariant(QMetaType::fromType<QString>())
                                               : QVariant(Fields[Field]));
    Insert.addBindValue(Fields[1]);
    ASSERT_TRUE(Insert.exec()) << Insert.lastError().text().toStdString();
  }

  QTemporaryDir Folder;
  TScriptedQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module;
};

}  // namespace varnak::test
