#pragma once
// What an import tells while it runs, and the way to cancel it: a progress
// object may raise EImportCancelled from any of its calls, and the import
// then ends with nothing written. The calls come from the thread that runs
// the import.

#include <QString>
#include <cstdint>

namespace varnak {

class TImportProgress {
public:
  virtual ~TImportProgress() = default;
  // File Name of the feed (Bytes long uncompressed) is being read.
  virtual void FileStarted(const QString& Name, std::uint64_t Bytes) = 0;
  // Rows of the current file read so far (every few thousand rows).
  virtual void RowsRead(std::uint64_t Rows) = 0;
  // Routes written so far, of Total.
  virtual void RoutesWritten(int Written, int Total) = 0;
};

}  // namespace varnak
