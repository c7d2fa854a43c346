#include "planner/data/RouteReaders.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "planner/data/SqliteStatement.h"

namespace varnak {

namespace {

// SQLite counts the memory it allocates (sqlite3_memory_used) under one lock
// for the whole process, which serializes connections read on several
// threads: parsing the schema of the benchmark network on 8 connections at
// once took 10 times as long as on one. Nothing in this program reads the
// counts. They can only be switched off before SQLite is first used, so at
// the start of the program; where that was too late, one connection reads.
const bool MemoryCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// The first column of Text's first row on Handle; empty for none.
std::string FirstText(sqlite3* Handle, const char* Text) {
  const TStatement Statement = Prepare(Handle, Text);
  if (!Statement || sqlite3_step(Statement.get()) != SQLITE_ROW) return {};
  return std::string(ColumnText(Statement.get(), 0));
}

// A reader thread's connection: the file opened for reading only, as the
// calling connection reads it (a misspelt column is an error, never a
// string), in a read transaction; null when any of that fails.
class TReaderConnection {
public:
  explicit TReaderConnection(const char* FileName) {
    if (sqlite3_open_v2(FileName, &FHandle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_db_config(FHandle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK ||
        sqlite3_db_config(FHandle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) != SQLITE_OK ||
        sqlite3_exec(FHandle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close(FHandle);
      FHandle = nullptr;
    }
  }
  ~TReaderConnection() {
    if (FHandle == nullptr) return;
    sqlite3_exec(FHandle, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(FHandle);
  }
  TReaderConnection(const TReaderConnection&) = delete;
  TReaderConnection& operator=(const TReaderConnection&) = delete;

  sqlite3* Handle() const noexcept { return FHandle; }

private:
  sqlite3* FHandle = nullptr;
};

// Routes shared out to the reader threads one at a time.
struct TSharedRoutes {
  const std::vector<TRouteTable>& Routes;
  std::vector<TRoutePiece>& Pieces;
  std::vector<std::uint8_t>& Read;  // 1 where a reader's piece is kept
  std::atomic<std::size_t> Next{0};
};

// A reader thread's work: pieces of routes until none is left. A piece is
// kept only when its table was read; the calling connection reads the
// others.
void ReadShared(const char* FileName, TSharedRoutes& Shared) {
  const TReaderConnection Connection(FileName);
  if (Connection.Handle() == nullptr) return;
  for (std::size_t Route; (Route = Shared.Next.fetch_add(1)) < Shared.Routes.size();) {
    try {
      TRoutePiece Piece = ReadRoutePiece(Connection.Handle(), Shared.Routes[Route]);
      if (!Piece.Readable) continue;
      Shared.Pieces[Route] = std::move(Piece);
      Shared.Read[Route] = 1;
    } catch (...) {
      // left to the calling connection
    }
  }
}

}  // namespace

unsigned SnapshotReaders(sqlite3* Handle, bool InOwnTransaction, unsigned Wanted) {
  const char* FileName = sqlite3_db_filename(Handle, "main");
  if (Wanted <= 1 || !MemoryCountsOff || !InOwnTransaction || FileName == nullptr || *FileName == '\0')
    return 1;
  if (FirstText(Handle, "PRAGMA main.journal_mode") == "wal") return 1;
  if (!FirstText(Handle, "SELECT name FROM temp.sqlite_schema LIMIT 1").empty()) return 1;
  return Wanted;
}

std::vector<TRoutePiece> ReadRoutePieces(sqlite3* Handle, const std::vector<TRouteTable>& Routes,
                                         unsigned Readers) {
  std::vector<TRoutePiece> Pieces(Routes.size());
  std::vector<std::uint8_t> Read(Routes.size(), 0);
  if (Readers > 1) {
    TSharedRoutes Shared{Routes, Pieces, Read};
    const char* FileName = sqlite3_db_filename(Handle, "main");
    std::vector<std::jthread> Threads;
    for (unsigned Reader = 1; Reader < Readers; ++Reader)
      Threads.emplace_back(ReadShared, FileName, std::ref(Shared));
    // The calling connection shares the work; what it reads stands.
    try {
      for (std::size_t Route; (Route = Shared.Next.fetch_add(1)) < Routes.size();) {
        Pieces[Route] = ReadRoutePiece(Handle, Routes[Route]);
        Read[Route] = 1;
      }
    } catch (...) {
      Shared.Next = Routes.size();  // the build fails: the readers stop
      throw;
    }
  }
  for (std::size_t Route = 0; Route < Routes.size(); ++Route)
    if (Read[Route] == 0) Pieces[Route] = ReadRoutePiece(Handle, Routes[Route]);
  return Pieces;
}

}  // namespace varnak
