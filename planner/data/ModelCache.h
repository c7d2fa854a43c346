#pragma once
// The timetable model kept in a file beside the database (timetable.model),
// so that a program that opens the database only to ask a question reads the
// model instead of building it. The file is a cache: it is used only while
// it was written for the very file and state of the database
// (DatabaseStamp.h), by this format, and is whole; anything else is a miss,
// and the model is built and the file written anew.
//
// Format (native byte order and sizes; a file written by a machine that
// differs in either is another format):
//
//   OFFSET SIZE DESCRIPTION
//     0     8   "VARNAKMD"
//     8     8   header checksum: of bytes 16 .. the first array
//    16     8   payload checksum: of the first array's byte .. the end
//    24     4   format version (ModelCacheVersion)
//    28     4   0x01020304 as the writer stored it
//    32     8   layout: checksum of the arrays' names, element sizes and
//               alignments, so that a changed model layout is another format
//    40     8   size of the file in bytes
//    48     8   offset of the first array (after the array table, 64-aligned)
//    56     4   number of arrays (TModelView::ForEachArray)
//    60     4   zero
//    64     8   stop times of the model
//    72    88   the database's stamp: device, inode, size, modification time
//               (ns), change counter, schema cookie, log size, log
//               modification time (ns), log header (32 bytes)
//   160  16×N   per array in ForEachArray order: offset, element count
//   ...         the arrays, each at a multiple of 64 bytes from the start of
//               the file, zero bytes between them
//
// Read, the file is copied into memory that the model owns (the header
// first: a cache of another format or state costs no more), so that the file
// may be changed in place or removed while the model is searched; every
// offset and count is checked against the file's size, both checksums are
// verified on the bytes copied, and the model checks its own arrays
// (TTimetableModel::Check) before anything is searched. Only a regular file
// is read: a symbolic link, a FIFO or a device in its place is a miss, never
// opened for reading. The checksum is not
// cryptographic: it finds damage (any one changed word always), not
// forgery; whoever can write the folder can write the database too.
//
// Written, a new file is created beside its final name (never opened if
// anything is at its name, a link included), written, flushed to disk and
// renamed over the final name, so that the cache is at every moment the old
// file, the new one or none, and a failure leaves no other file behind.
// Whatever was at the final name is replaced, never written through: a link
// there goes, and what it pointed at stays as it was.
//
// The layout check covers the arrays' element types by size and alignment
// only: a change that keeps both (fields reordered, a meaning changed) must
// raise ModelCacheVersion.

#include <QSqlDatabase>
#include <QString>

#include "planner/data/DatabaseStamp.h"
#include "planner/timetable/TimetableModel.h"
#include "planner/data/DataErrors.h"

namespace varnak {

// The cache of a timetable folder, beside DatabaseFileName.
inline const QString ModelCacheFileName = "timetable.model";
// 2: an edge's flags share their word with its least travel.
inline constexpr std::uint32_t ModelCacheVersion = 2;

// A cache file that could not be written.
QUILLET_EXCEPTION(EModelCacheError, Exception)

// Writes Model, built from the database whose state is Stamp, to FileName
// (atomically, see above). Raises EModelCacheError naming FileName and the
// reason; FileName is as it was then, and no other file is left.
void WriteModelCache(const QString& FileName, const TTimetableModel& Model, const TDatabaseStamp& Stamp);

// The model in FileName when it is a regular file written for Stamp by this
// format and whole, its arrays read into memory that the model owns. Null
// otherwise, and Why (when given) says why: no file, not a regular file,
// another format, another database or state, or the damage found. Raises
// nothing else.
TModelPointer ReadModelCache(const QString& FileName, const TDatabaseStamp& Stamp, QString* Why = nullptr);

// Where CachedTimetableModel found its model.
enum class TModelSource {
  Cache,          // read from the cache, which was current
  BuiltAndCached, // built from the database, and the cache written
  BuiltOnly,      // built from the database; the cache could not be written
};

struct TCachedModel {
  TModelPointer Model;
  TModelSource Source;
  // Why the cache was not used (Built...), and why it was not written
  // (BuiltOnly).
  QString Miss, WriteProblem;
};

// The model of DatabaseFile, open in Database: the cache beside the file
// when it is current, otherwise BuildTimetableModel, written to the cache
// when the database did not change while it was read. A cache that cannot
// be written (a read-only folder) costs only the build. REQUIRES: Database
// is open on DatabaseFile, used by the calling thread only. Raises
// EDatabaseError when the database cannot be read (BuildTimetableModel).
TCachedModel CachedTimetableModel(QSqlDatabase& Database, const QString& DatabaseFile);

}  // namespace varnak
