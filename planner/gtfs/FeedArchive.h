#pragma once
// The files of a GTFS feed, read as data from a zip archive or a folder.
//
// A zip archive's entry names never reach the file system: entries are
// found by name and read into memory. The feed's files may lie at the top of
// the archive or all in one subfolder (as "Save as zip" of a folder makes
// them); __MACOSX entries and "._" resource files are ignored. An entry
// whose declared size, or whose bytes as actually read, exceed the entry
// limit is refused, so a small archive cannot expand without bound.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

struct zip;

namespace varnak {

// Bytes one file of a feed may expand to: 4 GiB.
inline constexpr std::uint64_t DefaultEntryLimit = std::uint64_t{4} << 30;

class TFeedArchive {
public:
  // Receives successive pieces of a file's bytes, in order; a piece is valid
  // during the call only.
  using TChunkSink = std::function<void(std::string_view Chunk)>;

  // Opens Path, a folder or a zip archive. Raises EFeedError naming Path
  // when it is neither (a pipe or a device is never waited on), when the archive is damaged or when the feed's files
  // lie in more than one folder of the archive.
  explicit TFeedArchive(const QString& Path, std::uint64_t EntryLimit = DefaultEntryLimit);
  ~TFeedArchive();
  TFeedArchive(const TFeedArchive&) = delete;
  TFeedArchive& operator=(const TFeedArchive&) = delete;

  // Whether the feed holds the file Name (such as "stops.txt").
  bool Has(const QString& Name) const;
  // The size of file Name as stored uncompressed; 0 when it is missing.
  std::uint64_t Size(const QString& Name) const;
  // Hands file Name's bytes to Sink. Raises EFeedError "Name: ..." when the
  // file is missing, cannot be read, is not a regular file (a pipe, a device
  // or a socket in a folder: never waited on), or exceeds the entry limit;
  // Sink's own exceptions pass through.
  void Read(const QString& Name, const TChunkSink& Sink) const;

private:
  struct TEntry {
    std::int64_t Index = -1;  // in the archive; -1 for a file of a folder
    std::uint64_t Size = 0;
  };
  void OpenZip(const QString& Path);
  void ReadZipEntry(const QString& Name, const TEntry& Entry, const TChunkSink& Sink) const;
  void ReadFolderFile(const QString& Name, const TChunkSink& Sink) const;

  QString FPath;
  std::uint64_t FEntryLimit;
  struct TZipClose {
    void operator()(zip* Archive) const noexcept;
  };
  std::unique_ptr<zip, TZipClose> FZip;
  std::map<QString, TEntry> FEntries;
};

}  // namespace varnak
