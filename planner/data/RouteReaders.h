#pragma once
// Reading the route tables of a network into pieces (RoutePiece.h) on
// several threads, each with a connection of its own, every one of them
// reading the version of the timetables that the calling connection reads.
//
// Why they all read one version: the calling connection holds a read
// transaction that has read the file, and so, in rollback-journal mode, a
// shared lock, from before the readers begin until after they end. While a
// connection holds that lock no connection can commit, so each reader's
// transaction, begun after it, sees exactly the calling connection's
// version. Where that does not hold, the calling connection reads alone
// (SnapshotReaders): in write-ahead-log mode (readers do not stop writers
// there), for a database that is not a file, for a connection inside a
// transaction of its own (its uncommitted changes would be missing) or with
// temporary tables (which a route's name would find before the file's).
//
// A reader that cannot open the file, begin, or read a route's table (a
// lock, a table it does not find) leaves that route to the calling
// connection, which reads it as it does when it reads alone: routes are
// found unreadable and failures raised exactly as then.

#include <sqlite3.h>

#include <vector>

#include "planner/data/RoutePiece.h"

namespace varnak {

// How many connections may read Handle's version at once: Wanted, or 1
// where only Handle may (see above). InOwnTransaction: the read
// transaction was begun for the build, so Handle has changed nothing in it.
// REQUIRES: Handle is in a read transaction that has read the file.
unsigned SnapshotReaders(sqlite3* Handle, bool InOwnTransaction, unsigned Wanted);

// The pieces of Routes, by route, read by Readers connections (Handle and
// Readers - 1 of their own, opened for reading only on Handle's file and
// closed before the call returns). Raises as ReadRoutePiece on Handle.
// REQUIRES: Readers <= SnapshotReaders(Handle, ...), Handle in that read
// transaction and used by no other thread during the call.
std::vector<TRoutePiece> ReadRoutePieces(sqlite3* Handle, const std::vector<TRouteTable>& Routes,
                                         unsigned Readers);

}  // namespace varnak
