/*
 * Lists the .txt files of a feed once, at construction, as a map from bare file name to entry
 * index and size, and answers later lookups from that map. Reading checks the listed size against
 * the limit, then passes the bytes to the sink piece by piece while counting them again. Whether a
 * zip handle is held decides which of the two readers runs.
 */
#include "planner/gtfs/FeedArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "planner/data/RegularFile.h"
#include "planner/gtfs/FeedErrors.h"

namespace varnak {

namespace {

// 1 MiB, the most a sink is handed at once and the size of each reader's buffer.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

QString ZipErrorText(int Code) {
  zip_error_t Error;
  zip_error_init_with_code(&Error, Code);
  // The text belongs to Error, so it is copied before zip_error_fini releases it.
  const QString Text = QString::fromUtf8(zip_error_strerror(&Error));
  zip_error_fini(&Error);
  return Text;
}

// Entry names that belong to no feed: folders, the resource forks that
// macOS adds, and hidden "._" files.
bool Ignored(const QString& Name) {
  if (Name.endsWith('/') || Name.startsWith("__MACOSX/")) return true;
  return Name.section('/', -1).startsWith("._");
}

QString LimitText(std::uint64_t Size, std::uint64_t Limit) {
  return "expands to " + QString::number(Size) + " bytes, more than the limit of " + QString::number(Limit) +
         " bytes";
}

}  // namespace

TFeedArchive::TFeedArchive(const QString& Path, std::uint64_t EntryLimit) : FPath(Path), FEntryLimit(EntryLimit) {
  const QFileInfo Info(Path);
  if (!Info.exists()) RaiseFeedError(Path, 0, "no such file or folder");
  // A pipe or a device would hold the import until something writes to it.
  struct stat Status {};
  // stat follows links, so a link to a folder or to a regular file is accepted. The type is
  // settled before zip_open touches the path.
  const bool Readable = ::stat(QFile::encodeName(Path).constData(), &Status) == 0;
  if (!Readable || (!S_ISDIR(Status.st_mode) && !S_ISREG(Status.st_mode)))
    RaiseFeedError(Path, 0, "is neither a folder nor a regular file");
  if (!Info.isDir()) {
    OpenZip(Path);
    return;
  }
  // QDir::System also lists pipes, sockets and broken links, so Has finds them and Read refuses
  // them by name instead of calling them missing.
  for (const QFileInfo& File : QDir(Path).entryInfoList({"*.txt"}, QDir::Files | QDir::System))
    FEntries[File.fileName()] = TEntry{-1, static_cast<std::uint64_t>(File.size())};
}

TFeedArchive::~TFeedArchive() = default;

// zip_discard closes without writing anything back and, unlike zip_close, has no failure to
// report, which suits a noexcept deleter.
void TFeedArchive::TZipClose::operator()(zip* Archive) const noexcept { zip_discard(Archive); }

void TFeedArchive::OpenZip(const QString& Path) {
  int Code = 0;
  // ZIP_CHECKCONS makes libzip compare the archive's headers on opening, so an inconsistent
  // archive fails here rather than halfway through an import.
  FZip.reset(zip_open(QFile::encodeName(Path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &Code));
  if (!FZip) {
    const QString Problem = Code == ZIP_ER_NOZIP ? QString("not a zip archive") : ZipErrorText(Code);
    RaiseFeedError(Path, 0, Problem);
  }
  // Folder of the archive -> its files.
  std::map<QString, std::map<QString, TEntry>> Folders;
  const zip_int64_t Count = zip_get_num_entries(FZip.get(), 0);
  for (zip_int64_t Index = 0; Index < Count; ++Index) {
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(FZip.get(), static_cast<zip_uint64_t>(Index), ZIP_FL_ENC_GUESS, &Stat) != 0) continue;
    const QString Name = QString::fromUtf8(Stat.name);
    if (Ignored(Name) || !Name.endsWith(".txt")) continue;
    const qsizetype Slash = Name.lastIndexOf('/');
    // "feed/stops.txt" gives folder "feed/" and file "stops.txt". Without a slash lastIndexOf is
    // -1, so the folder is empty and the name stays whole. Of two entries with the same path the
    // later one wins.
    Folders[Name.left(Slash + 1)][Name.mid(Slash + 1)] = TEntry{Index, Stat.size};
  }
  // Any .txt file that was not ignored counts, even one that is no part of GTFS. With none at all
  // FEntries stays empty and Has answers false for every name.
  if (Folders.size() > 1) {
    QStringList Names;
    for (const auto& [Folder, Files] : Folders) Names << (Folder.isEmpty() ? QString("the top") : Folder);
    RaiseFeedError(Path, 0, "the feed's files lie in more than one folder (" + Names.join(", ") + ")");
  }
  if (!Folders.empty()) FEntries = Folders.begin()->second;
}

bool TFeedArchive::Has(const QString& Name) const { return FEntries.count(Name) != 0; }

std::uint64_t TFeedArchive::Size(const QString& Name) const {
  const auto Found = FEntries.find(Name);
  return Found == FEntries.end() ? 0 : Found->second.Size;
}

void TFeedArchive::Read(const QString& Name, const TChunkSink& Sink) const {
  const auto Found = FEntries.find(Name);
  if (Found == FEntries.end()) RaiseFeedError(Name, 0, "the feed has no such file");
  // Refuses by the listed size before anything is opened. The readers count again, since the
  // actual bytes may be more than were listed.
  if (Found->second.Size > FEntryLimit) RaiseFeedError(Name, 0, LimitText(Found->second.Size, FEntryLimit));
  if (FZip)
    ReadZipEntry(Name, Found->second, Sink);
  else
    ReadFolderFile(Name, Sink);
}

void TFeedArchive::ReadZipEntry(const QString& Name, const TEntry& Entry, const TChunkSink& Sink) const {
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> File(
      zip_fopen_index(FZip.get(), static_cast<zip_uint64_t>(Entry.Index), 0), zip_fclose);
  if (!File) RaiseFeedError(Name, 0, "cannot be read (" + QString::fromUtf8(zip_strerror(FZip.get())) + ")");
  std::vector<char> Buffer(ChunkBytes);
  std::uint64_t Total = 0;
  for (;;) {
    const zip_int64_t Got = zip_fread(File.get(), Buffer.data(), Buffer.size());
    if (Got < 0)
      RaiseFeedError(Name, 0, "cannot be read (" + QString::fromUtf8(zip_file_strerror(File.get())) + ")");
    if (Got == 0) return;
    Total += static_cast<std::uint64_t>(Got);
    // Checked before the sink is called, so it never receives bytes beyond the limit; a file of
    // exactly the limit passes.
    if (Total > FEntryLimit) RaiseFeedError(Name, 0, LimitText(Total, FEntryLimit));
    Sink(std::string_view(Buffer.data(), static_cast<std::size_t>(Got)));
  }
}

// A pipe would hold the import until something writes to it: only a
// regular file is read (TRegularFile never waits on opening).
void TFeedArchive::ReadFolderFile(const QString& Name, const TChunkSink& Sink) const {
  TRegularFile File(QDir(FPath).filePath(Name), TRegularFile::TLinks::Follow);
  if (File.NotRegular()) RaiseFeedError(Name, 0, "is not a regular file");
  if (!File.IsOpen()) RaiseFeedError(Name, 0, "cannot be read (" + File.Problem() + ")");
  std::vector<std::uint8_t> Buffer(ChunkBytes);
  std::uint64_t Total = 0;
  for (;;) {
    // Total is both the count of bytes so far and the offset of the next read, so a short read
    // leaves no gap.
    const std::optional<std::size_t> Got = File.ReadAt(Buffer, Total);
    if (!Got) RaiseFeedError(Name, 0, "cannot be read (" + File.Problem() + ")");
    if (*Got == 0) return;
    Total += *Got;
    if (Total > FEntryLimit) RaiseFeedError(Name, 0, LimitText(Total, FEntryLimit));
    Sink(std::string_view(reinterpret_cast<const char*>(Buffer.data()), *Got));
  }
}

}  // namespace varnak
