/*
 * Writes the small feeds that the import tests read, as a folder or a zip archive, and turns an
 * imported database back into text. BaseFeed supplies a map of file names to bytes, With derives
 * variants from it, and the two writers put such a map on disk. DumpDatabase reads the route list
 * first and then one table per route, whose name it takes from that list. A failed write or open
 * raises std::runtime_error, which keeps a broken setup apart from the import's own errors.
 */
#include "tests/planner/gtfs/FeedTesting.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

#include "planner/data/SqlName.h"

namespace varnak::test {

TFeedFiles BaseFeed() {
  return {
      {"stops.txt",
       "stop_id,stop_name,stop_lat,stop_lon,parent_station\n"
       "a,Alder,50.0,10.0,\n"
       "b,Birch,50.01,10.0,\n"
       "c,Cedar,50.02,10.0,\n"},
      {"routes.txt", "route_id,route_short_name,route_long_name\nr,R1,River line\n"},
      {"trips.txt", "route_id,service_id,trip_id,direction_id\nr,wk,t1,0\n"},
      {"stop_times.txt",
       "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
       "t1,08:00:00,08:00:00,a,1\n"
       "t1,08:10:00,08:11:00,b,2\n"
       "t1,08:20:00,08:20:00,c,3\n"},
      {"calendar.txt",
       "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
       "wk,1,1,1,1,1,0,0,20260105,20260201\n"},
  };
}

TFeedFiles With(TFeedFiles Files, const TFeedFiles& Changes) {
  for (const auto& [Name, Text] : Changes) {
    // Because empty text means removal, With cannot produce an empty file; a test that wants one
    // passes a single line break.
    if (Text.isEmpty())
      Files.erase(Name);
    else
      Files[Name] = Text;
  }
  return Files;
}

void WriteFeedFolder(const QString& Folder, const TFeedFiles& Files) {
  QDir().mkpath(Folder);
  for (const auto& [Name, Text] : Files) {
    QFile File(QDir(Folder).filePath(Name));
    if (!File.open(QIODevice::WriteOnly) || File.write(Text) != Text.size())
      throw std::runtime_error("cannot write " + Name.toStdString());
  }
}

void WriteFeedZip(const QString& ZipFile, const TFeedFiles& Files, const QString& Prefix, const TFeedFiles& Extra) {
  int Code = 0;
  zip_t* Archive = zip_open(QFile::encodeName(ZipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Code);
  if (Archive == nullptr) throw std::runtime_error("cannot create the zip");
  // libzip reads the buffers when the archive is closed.
  std::map<QString, QByteArray> Entries;
  for (const auto& [Name, Text] : Files) Entries[Prefix + Name] = Text;
  // Stored after the feed's files, so an extra entry with the same full name replaces the feed's.
  for (const auto& [Name, Text] : Extra) Entries[Name] = Text;
  for (const auto& [Name, Text] : Entries) {
    // The final 0 leaves the bytes in the ownership of Entries; libzip must not free them.
    zip_source_t* Source = zip_source_buffer(Archive, Text.constData(), zip_uint64_t(Text.size()), 0);
    if (zip_file_add(Archive, Name.toUtf8().constData(), Source, ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error("cannot add to the zip");
  }
  if (zip_close(Archive) != 0) throw std::runtime_error("cannot write the zip");
}

QString DumpDatabase(const QString& DatabaseDir) {
  QString Text;
  {
    QSqlDatabase Database = QSqlDatabase::addDatabase("QSQLITE", "feed-dump");
    Database.setDatabaseName(QDir(DatabaseDir).filePath("timetable.sqlite"));
    if (!Database.open()) throw std::runtime_error("cannot open the database");
    QSqlQuery Routes(Database);
    Routes.exec("SELECT route, town FROM routestowns ORDER BY route, inorder");
    QStringList Names;
    QMap<QString, QStringList> Towns;
    while (Routes.next()) {
      const QString Route = Routes.value(0).toString();
      // Names keeps the order of the query, which the map, sorted by its own keys, would not.
      if (!Towns.contains(Route)) Names << Route;
      Towns[Route] << Routes.value(1).toString();
    }
    for (const QString& Route : Names) {
      Text += Route + ": " + Towns[Route].join(", ") + '\n';
      QSqlQuery Runs(Database);
      Runs.exec("SELECT * FROM " + QuoteIdentifier(Route) + " ORDER BY rowid");
      while (Runs.next()) {
        QStringList Times;
        const int Columns = Runs.record().count();
        // Column 0 is the vehicle, the last but one holds the days, and the last is left out of
        // the dump. With three towns there are 6 columns, and the loop reads 1 to 3.
        for (int Column = 1; Column < Columns - 2; ++Column) Times << Runs.value(Column).toString();
        Text += "  " + Runs.value(0).toString() + " | " + Times.join(' ') + " | " +
                Runs.value(Columns - 2).toString() + '\n';
      }
    }
  }
  // Qt wants a connection removed only when no QSqlDatabase or QSqlQuery uses it any more, so the
  // block above ends their lives first.
  QSqlDatabase::removeDatabase("feed-dump");
  return Text;
}

QByteArray FileBytes(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

}  // namespace varnak::test
