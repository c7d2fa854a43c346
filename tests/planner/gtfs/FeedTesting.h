#pragma once
// Hand-made feeds for the import's tests: a feed is a map from file name to
// file text, written into a folder (or a zip archive) of a temporary
// folder; a database is read back as text, route by route.

#include <QByteArray>
#include <QString>
#include <map>

namespace varnak::test {

using TFeedFiles = std::map<QString, QByteArray>;

// A small valid feed: stops Alder, Birch and Cedar, route R1 with one trip
// t1 (08:00, 08:11, 08:20) on weekday service wk, from 2026-01-05 to
// 2026-02-01.
TFeedFiles BaseFeed();
// Files with Changes applied: a file given empty is removed.
TFeedFiles With(TFeedFiles Files, const TFeedFiles& Changes);

// Writes Files into Folder (created).
void WriteFeedFolder(const QString& Folder, const TFeedFiles& Files);
// Writes a zip archive of Files, each under Prefix, plus Extra entries
// (name -> bytes) as they stand.
void WriteFeedZip(const QString& ZipFile, const TFeedFiles& Files, const QString& Prefix = QString(),
                  const TFeedFiles& Extra = {});

// The routes of the database in folder DatabaseDir: per route (in name
// order) "route: town, town" and per run, in table order,
// "  vehicle | time time | days".
QString DumpDatabase(const QString& DatabaseDir);
// The bytes of a file; empty when it is missing.
QByteArray FileBytes(const QString& Path);

}  // namespace varnak::test
