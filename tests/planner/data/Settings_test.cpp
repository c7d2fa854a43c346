/*
 * Tests the settings file alone and the data module that loads it on construction and saves it on
 * destruction. The tests work in temporary folders, and WriteAll and ReadAll go around the
 * settings classes, so the checks see the exact bytes on disk. In the module tests the inner
 * blocks matter: the file is written when the module goes out of scope, so the check on it has to
 * come after the closing brace.
 */
#include "planner/data/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "tests/planner/data/ReadOnlyPath.h"

namespace varnak {
namespace {

// A file that cannot be opened gives an empty array, just like an empty file; a test that must
// tell them apart asks QFile::exists.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, so after a failed open the calling test still goes on. The
// destructor of File flushes and closes it before the caller reads the path.
void WriteAll(const QString& Path, const QByteArray& Data) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Data);
}

TEST(SettingsFile, KeepsValuesByteForByteAndOtherKeys) {
  QTemporaryDir Folder;
  const QString Path = Folder.filePath("Varnak.ini");
  // On disk the backslashes are single, so a parser that decoded escapes would turn the \t of
  // C:\timetables into a tab.
  WriteAll(Path, "[Other]\nkey=kept\n[Main]\nDatabase=C:\\timetables\\velmont\n");
  TSettingsFile Settings(Path);
  EXPECT_EQ(Settings.ReadString("Main", "Database", "x"), "C:\\timetables\\velmont");
  EXPECT_EQ(Settings.ReadString("Main", "URL", "default"), "default");
  Settings.WriteString("Main", "URL", R"(http:\\host\scripts\q.exe?database=a b)");
  Settings.UpdateFile();
  const QByteArray Text = ReadAll(Path);
  EXPECT_TRUE(Text.contains("URL=http:\\\\host\\scripts\\q.exe?database=a b\n")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("[Other]\nkey=kept\n")) << Text.toStdString();
  // A second object reads the value from disk, not from what Settings holds in memory.
  EXPECT_EQ(TSettingsFile(Path).ReadString("Main", "URL", ""), R"(http:\\host\scripts\q.exe?database=a b)");
}

// The parser stopped at a NUL byte and the next write dropped every key
// after it.
TEST(SettingsFile, AFileWithANulByteIsRefusedAndLeftAsItIs) {
  QTemporaryDir Folder;
  const QString Path = Folder.filePath("Varnak.ini");
  // The NUL is added as a char because a QByteArray made from a plain literal would end at it.
  const QByteArray Contents =
      QByteArray("[Main]\nDatabase=/db\n;") + '\0' + QByteArray("\nURL=http://host/q?database=x\n");
  WriteAll(Path, Contents);
  try {
    TSettingsFile Settings(Path);
    ADD_FAILURE() << "read";
  } catch (const ESettingsError& Error) {
    EXPECT_NE(std::string(Error.what()).find(Path.toStdString() + " holds a NUL byte"), std::string::npos)
        << Error.what();
  }
  TNoQuestions Questions;
  // The constructor has to throw: the destructor then does not run, so no save at exit can replace
  // the file.
  EXPECT_THROW(TRoutesDataModule(Path, Questions), ESettingsError);
  EXPECT_EQ(ReadAll(Path), Contents);
}

TEST(SettingsFile, RefusesLineBreaksWithoutChange) {
  QTemporaryDir Folder;
  TSettingsFile Settings(Folder.filePath("Varnak.ini"));
  Settings.WriteString("Main", "Database", "/a");
  // Written as it is, this value would come back as two keys, Database and URL.
  EXPECT_THROW(Settings.WriteString("Main", "Database", "/b\nURL=evil"), ESettingsError);
  EXPECT_EQ(Settings.ReadString("Main", "Database", ""), "/a");
}

TEST(SettingsFile, FailedWriteKeepsTheOldFile) {
  QTemporaryDir Folder;
  const QString Path = Folder.filePath("Varnak.ini");
  WriteAll(Path, "[Main]\nDatabase=/old\n");
  TSettingsFile Settings(Path);
  Settings.WriteString("Main", "Database", "/new");
  {
    // A read-only folder takes no temporary file.
    const test::TReadOnlyPath ReadOnly(Folder.path());
    // Where the folder cannot be made read-only, UpdateFile could succeed, so the test is skipped.
    if (!ReadOnly.Failure().empty()) GTEST_SKIP() << ReadOnly.Failure();
    EXPECT_THROW(Settings.UpdateFile(), ESettingsError);
  }
  EXPECT_EQ(ReadAll(Path), "[Main]\nDatabase=/old\n");
}

TEST(SettingsFile, UnreadableFileIsAnError) {
  QTemporaryDir Folder;
  QDir().mkpath(Folder.filePath("Varnak.ini"));  // a folder where the file should be
  EXPECT_THROW(TSettingsFile(Folder.filePath("Varnak.ini")), ESettingsError);
}

TEST(DataModuleSettings, FirstStartUsesDefaultsAndWritesThemAtExit) {
  QTemporaryDir Folder;
  // The folder config does not exist yet, so the save at exit has to create it.
  const QString Path = Folder.filePath("config/Varnak.ini");
  TNoQuestions Questions;
  {
    TRoutesDataModule Module(Path, Questions);
    // The default depends on the working directory, so the expected path is computed.
    EXPECT_EQ(Module.GetDatabaseDir(), QDir::currentPath() + "/velmont");
    EXPECT_EQ(Module.GetQueryURL(), R"(http:\\localhost:8080\scripts\cadencia.exe?database=velmont)");
    EXPECT_FALSE(QFile::exists(Path));
  }
  EXPECT_EQ(ReadAll(Path), "[Main]\nDatabase=" + (QDir::currentPath() + "/velmont").toUtf8() +
                               "\nURL=http:\\\\localhost:8080\\scripts\\cadencia.exe?database=velmont\n");
}

TEST(DataModuleSettings, ReadsBackWhatItWroteAndNeverWritesWhenAsked) {
  QTemporaryDir Folder;
  const QString Path = Folder.filePath("Varnak.ini");
  TNoQuestions Questions;
  {
    TRoutesDataModule Module(Path, Questions);
    Module.SetDatabaseDir("sub\\data");
    Module.SetQueryURL("http://example/q?db=x");
  }
  {
    TRoutesDataModule Module(Path, Questions, TSettingsWrite::Never);
    EXPECT_EQ(Module.GetDatabaseDir(), "sub\\data");
    EXPECT_EQ(Module.GetQueryURL(), "http://example/q?db=x");
    // Changes this module's memory only: with Never nothing is saved, and the file still says
    // sub\data.
    Module.SetDatabaseDir("/elsewhere");
  }
  EXPECT_EQ(TSettingsFile(Path).ReadString("Main", "Database", ""), "sub\\data");
}

}  // namespace
}  // namespace varnak
