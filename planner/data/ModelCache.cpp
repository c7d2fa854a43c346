#include "planner/data/ModelCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "planner/data/ModelBuilder.h"
#include "planner/data/RegularFile.h"

namespace varnak {

namespace {

constexpr char Magic[8] = {'V', 'A', 'R', 'N', 'A', 'K', 'M', 'D'};
constexpr std::uint32_t ByteOrderMark = 0x01020304;
constexpr std::uint64_t ArrayAlignment = 64;

// The fixed part of the file (see ModelCache.h), exactly as it is stored.
struct TCacheHeader {
  char Magic[8];
  std::uint64_t HeaderChecksum;
  std::uint64_t PayloadChecksum;
  std::uint32_t Version;
  std::uint32_t ByteOrder;
  std::uint64_t Layout;
  std::uint64_t FileBytes;
  std::uint64_t PayloadOffset;
  std::uint32_t ArrayCount;
  std::uint32_t Zero;
  std::uint64_t StopTimes;
  TDatabaseStamp Stamp;  // stored as it is: its fields leave no gaps
};
static_assert(sizeof(TDatabaseStamp) == 88 && std::is_trivially_copyable_v<TDatabaseStamp>);
static_assert(sizeof(TCacheHeader) == 160 && offsetof(TCacheHeader, Version) == 24 &&
              offsetof(TCacheHeader, StopTimes) == 64 && offsetof(TCacheHeader, Stamp) == 72);
static_assert(std::is_trivially_copyable_v<TCacheHeader>);
constexpr std::size_t ChecksummedFrom = offsetof(TCacheHeader, PayloadChecksum);

struct TCacheArray {
  std::uint64_t Offset;
  std::uint64_t Count;
};
static_assert(sizeof(TCacheArray) == 16);

// A checksum of 64-bit words in four independent lanes, so that it runs
// at the speed of memory. Each step of a lane is a bijection of the lane
// and of the word, and the lanes are mixed by bijections before they are
// joined, so that a change of any one word always changes the sum.
class TChecksum {
public:
  void Add(std::span<const std::uint8_t> Bytes) noexcept {
    FLength += Bytes.size();
    if (FBuffered > 0) {
      const std::size_t Taken = std::min(Bytes.size(), BlockBytes - FBuffered);
      std::memcpy(FBuffer + FBuffered, Bytes.data(), Taken);
      FBuffered += Taken;
      Bytes = Bytes.subspan(Taken);
      if (FBuffered < BlockBytes) return;
      Block(FBuffer);
      FBuffered = 0;
    }
    for (; Bytes.size() >= BlockBytes; Bytes = Bytes.subspan(BlockBytes)) Block(Bytes.data());
    std::memcpy(FBuffer, Bytes.data(), Bytes.size());
    FBuffered = Bytes.size();
  }
  std::uint64_t Value() const noexcept {
    TChecksum Last = *this;
    if (Last.FBuffered > 0) {
      std::memset(Last.FBuffer + Last.FBuffered, 0, BlockBytes - Last.FBuffered);
      Last.Block(Last.FBuffer);
    }
    std::uint64_t Sum = Mix(Last.FLength);
    for (int Lane = 0; Lane < Lanes; ++Lane) Sum ^= std::rotl(Mix(Last.FLane[Lane]), 16 * Lane + 1);
    return Sum;
  }

private:
  static constexpr int Lanes = 4;
  static constexpr std::size_t BlockBytes = Lanes * sizeof(std::uint64_t);
  static constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15;

  void Block(const std::uint8_t* Bytes) noexcept {
    for (int Lane = 0; Lane < Lanes; ++Lane) {
      std::uint64_t Word;
      std::memcpy(&Word, Bytes + Lane * sizeof Word, sizeof Word);
      FLane[Lane] = std::rotl((FLane[Lane] ^ Word) * Multiplier, 31);
    }
  }
  // A bijection that spreads every bit over the word.
  static std::uint64_t Mix(std::uint64_t Value) noexcept {
    Value ^= Value >> 33;
    Value *= 0xFF51AFD7ED558CCD;
    Value ^= Value >> 33;
    Value *= 0xC4CEB9FE1A85EC53;
    return Value ^ (Value >> 33);
  }

  std::uint64_t FLane[Lanes] = {0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D0, 0x082EFA98EC4E6C89};
  std::uint8_t FBuffer[BlockBytes] = {};
  std::size_t FBuffered = 0;
  std::uint64_t FLength = 0;
};

template <class T>
std::span<const std::uint8_t> BytesOf(const T& Value) {
  return {reinterpret_cast<const std::uint8_t*>(&Value), sizeof Value};
}

std::uint64_t RoundUp(std::uint64_t Offset) { return (Offset + ArrayAlignment - 1) / ArrayAlignment * ArrayAlignment; }

template <class TArray>
using TElement = typename std::remove_cvref_t<TArray>::value_type;

std::uint32_t ArrayCount() {
  std::uint32_t Count = 0;
  TModelView View;
  TModelView::ForEachArray(View, [&](const char*, const auto&) { ++Count; });
  return Count;
}

// The arrays' names, element sizes and alignments.
std::uint64_t LayoutChecksum() {
  TChecksum Sum;
  TModelView View;
  TModelView::ForEachArray(View, [&](const char* Name, const auto& Array) {
    using T = TElement<decltype(Array)>;
    static_assert(std::is_trivially_copyable_v<T>);
    const std::uint32_t Shape[2] = {sizeof(T), alignof(T)};
    Sum.Add({reinterpret_cast<const std::uint8_t*>(Name), std::strlen(Name) + 1});
    Sum.Add(BytesOf(Shape));
  });
  return Sum.Value();
}

std::uint64_t PayloadOffset(std::uint32_t Arrays) { return RoundUp(sizeof(TCacheHeader) + Arrays * sizeof(TCacheArray)); }

// The file as it will be written: header, array table, and where each
// array's bytes are.
struct TLayout {
  TCacheHeader Header{};
  std::vector<TCacheArray> Arrays;
  std::vector<std::span<const std::uint8_t>> Bytes;
};

TLayout LayOut(const TTimetableModel& Model, const TDatabaseStamp& Stamp) {
  TLayout Layout;
  TCacheHeader& Header = Layout.Header;
  std::memcpy(Header.Magic, Magic, sizeof Magic);
  Header.Version = ModelCacheVersion;
  Header.ByteOrder = ByteOrderMark;
  Header.Layout = LayoutChecksum();
  Header.ArrayCount = ArrayCount();
  Header.PayloadOffset = PayloadOffset(Header.ArrayCount);
  Header.StopTimes = Model.StopTimes();
  Header.Stamp = Stamp;
  std::uint64_t End = Header.PayloadOffset;
  TModelView::ForEachArray(Model.Arrays(), [&](const char*, const auto& Array) {
    const std::uint64_t Offset = RoundUp(End);
    Layout.Arrays.push_back({Offset, Array.size()});
    Layout.Bytes.push_back(std::span(reinterpret_cast<const std::uint8_t*>(Array.data()), Array.size_bytes()));
    End = Offset + Array.size_bytes();
  });
  Header.FileBytes = End;
  return Layout;
}

const std::uint8_t Zeros[ArrayAlignment] = {};

// Calls Part for every byte range of the payload, in file order.
template <class TPart>
void ForEachPayloadPart(const TLayout& Layout, TPart&& Part) {
  std::uint64_t At = Layout.Header.PayloadOffset;
  for (std::size_t Index = 0; Index < Layout.Arrays.size(); ++Index) {
    Part(std::span(Zeros, Layout.Arrays[Index].Offset - At));
    Part(Layout.Bytes[Index]);
    At = Layout.Arrays[Index].Offset + Layout.Bytes[Index].size();
  }
}

// The bytes before the first array: the header, the array table and zeros.
std::vector<std::uint8_t> HeaderBytes(const TLayout& Layout) {
  std::vector<std::uint8_t> Bytes(Layout.Header.PayloadOffset, 0);
  std::memcpy(Bytes.data(), &Layout.Header, sizeof Layout.Header);
  std::memcpy(Bytes.data() + sizeof Layout.Header, Layout.Arrays.data(), Layout.Arrays.size() * sizeof(TCacheArray));
  return Bytes;
}

std::uint64_t Checksum(std::span<const std::uint8_t> Bytes) {
  TChecksum Sum;
  Sum.Add(Bytes);
  return Sum.Value();
}

[[noreturn]] void RaiseCacheError(const QString& FileName, const QString& Reason) {
  throw EModelCacheError(("The model cache " + FileName + " cannot be written (" + Reason + ")").toStdString());
}

[[noreturn]] void RaiseSystemError(const QString& FileName) {
  RaiseCacheError(FileName, QString::fromLocal8Bit(std::strerror(errno)));
}

// The next version of a cache, written beside it under a name of its own
// and renamed over it when whole. It is a new regular file that this
// process made (a link or anything else already at the name is never
// opened), and it is removed unless it was renamed in place.
class TNewCacheFile {
public:
  // Raises EModelCacheError naming FileName when the file cannot be made.
  explicit TNewCacheFile(const QString& FileName) : FFileName(FileName) {
    static std::atomic<unsigned> Made = 0;
    const QByteArray Stem = QFile::encodeName(FileName) + ".new-" + QByteArray::number(::getpid()) + "-";
    for (int Attempt = 0; Attempt < 100 && FHandle < 0; ++Attempt) {
      FName = Stem + QByteArray::number(Made++);
      FHandle = ::open(FName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (FHandle < 0 && errno != EEXIST) RaiseSystemError(FFileName);
    }
    if (FHandle < 0) RaiseSystemError(FFileName);
  }
  ~TNewCacheFile() {
    if (FHandle >= 0) ::close(FHandle);
    if (!FRenamed) ::unlink(FName.constData());
  }
  TNewCacheFile(const TNewCacheFile&) = delete;
  TNewCacheFile& operator=(const TNewCacheFile&) = delete;

  // Raises EModelCacheError when the bytes cannot be written.
  void Write(std::span<const std::uint8_t> Bytes) {
    while (!Bytes.empty()) {
      const ssize_t Written = ::write(FHandle, Bytes.data(), Bytes.size());
      if (Written < 0 && errno == EINTR) continue;
      if (Written < 0) RaiseSystemError(FFileName);
      Bytes = Bytes.subspan(static_cast<std::size_t>(Written));
    }
  }
  // Flushes the file to disk and renames it over the cache's name: what is
  // there (a link too) is replaced, never followed. Raises EModelCacheError
  // when either fails.
  void Commit() {
    if (::fsync(FHandle) != 0) RaiseSystemError(FFileName);
    if (::close(std::exchange(FHandle, -1)) != 0) RaiseSystemError(FFileName);
    if (::rename(FName.constData(), QFile::encodeName(FFileName).constData()) != 0) RaiseSystemError(FFileName);
    FRenamed = true;
  }

private:
  const QString FFileName;
  QByteArray FName;
  int FHandle = -1;
  bool FRenamed = false;
};

// The bytes of a cache file read into memory of its own, at the start of a
// page as in the file (each array at a multiple of 64 bytes): the model read
// from it keeps them, whatever becomes of the file.
class TCacheBytes {
public:
  // Raises std::bad_alloc when the memory cannot be had.
  explicit TCacheBytes(std::uint64_t Size) : FSize(Size) {
    void* Bytes = ::mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Bytes == MAP_FAILED) throw std::bad_alloc();
    // Large pages where the system gives them: the kernel then clears and
    // maps the memory in a five-hundredth of the faults, which makes the
    // whole read half as long (ModelCache_bench). Only a hint: refused, the
    // memory is as good.
    ::madvise(Bytes, FSize, MADV_HUGEPAGE);
    FBytes = static_cast<std::uint8_t*>(Bytes);
  }
  ~TCacheBytes() { ::munmap(FBytes, FSize); }
  TCacheBytes(const TCacheBytes&) = delete;
  TCacheBytes& operator=(const TCacheBytes&) = delete;
  std::uint8_t* Data() noexcept { return FBytes; }
  const std::uint8_t* Data() const noexcept { return FBytes; }
  std::uint64_t Size() const noexcept { return FSize; }

private:
  const std::uint64_t FSize;
  std::uint8_t* FBytes;
};

// Why Header does not describe a whole file of Size bytes of this format,
// or an empty text.
QString FormatProblem(const TCacheHeader& Header, std::uint64_t Size) {
  if (std::memcmp(Header.Magic, Magic, sizeof Magic) != 0) return "not a model cache";
  if (Header.ByteOrder != ByteOrderMark) return "written with another byte order";
  if (Header.Version != ModelCacheVersion) return QString("format version %1, not %2").arg(Header.Version).arg(ModelCacheVersion);
  if (Header.Layout != LayoutChecksum() || Header.ArrayCount != ArrayCount() || Header.Zero != 0)
    return "written for another layout of the model";
  if (Header.PayloadOffset != PayloadOffset(Header.ArrayCount) || Header.PayloadOffset > Size ||
      Header.FileBytes != Size)
    return QString("%1 bytes where the header says %2").arg(Size).arg(Header.FileBytes);
  return {};
}

// Binds View's arrays to the bytes read; why they do not fit, or an
// empty text.
QString BindArrays(const TCacheBytes& Cache, std::span<const TCacheArray> Arrays, TModelView& View) {
  QString Problem;
  std::size_t Index = 0;
  TModelView::ForEachArray(View, [&](const char* Name, auto& Array) {
    using T = TElement<decltype(Array)>;
    const TCacheArray& Entry = Arrays[Index++];
    if (!Problem.isEmpty()) return;
    const std::uint64_t Room = Entry.Offset <= Cache.Size() ? Cache.Size() - Entry.Offset : 0;
    if (Entry.Offset % ArrayAlignment != 0 || Entry.Offset < PayloadOffset(ArrayCount()) || Entry.Offset > Cache.Size() ||
        Entry.Count > Room / sizeof(T)) {
      Problem = QString("the array %1 lies outside the file").arg(Name);
      return;
    }
    Array = std::span(reinterpret_cast<const T*>(Cache.Data() + Entry.Offset), Entry.Count);
  });
  return Problem;
}

TModelPointer Miss(QString* Why, const QString& Reason) {
  if (Why != nullptr) *Why = Reason;
  return nullptr;
}

// Reads Bytes at Offset of File; why they cannot be read whole (the file
// ends before them, cut off or made shorter while it is read), or an empty
// text.
QString ReadProblem(TRegularFile& File, std::span<std::uint8_t> Bytes, std::uint64_t Offset) {
  const std::optional<std::size_t> Read = File.ReadAt(Bytes, Offset);
  if (!Read) return "cannot be read: " + File.Problem();
  if (*Read < Bytes.size()) return QString("cut off at %1 bytes").arg(Offset + *Read);
  return {};
}

// Reads the payload into Bytes, in pieces that are summed while they are
// in the processor's cache; why it cannot be read whole or its sum is not
// Sum, or an empty text.
QString PayloadProblem(TRegularFile& File, std::span<std::uint8_t> Bytes, std::uint64_t Offset, std::uint64_t Sum) {
  constexpr std::size_t PieceBytes = 256 * 1024;
  TChecksum Payload;
  for (std::size_t Done = 0; Done < Bytes.size(); Done += PieceBytes) {
    const std::span Piece = Bytes.subspan(Done, std::min(PieceBytes, Bytes.size() - Done));
    if (QString Problem = ReadProblem(File, Piece, Offset + Done); !Problem.isEmpty()) return Problem;
    Payload.Add(Piece);
  }
  if (Payload.Value() != Sum) return "the arrays are damaged";
  return {};
}

}  // namespace

void WriteModelCache(const QString& FileName, const TTimetableModel& Model, const TDatabaseStamp& Stamp) {
  TLayout Layout = LayOut(Model, Stamp);
  TChecksum Payload;
  ForEachPayloadPart(Layout, [&](std::span<const std::uint8_t> Bytes) { Payload.Add(Bytes); });
  Layout.Header.PayloadChecksum = Payload.Value();
  std::vector<std::uint8_t> Header = HeaderBytes(Layout);
  const std::uint64_t HeaderSum = Checksum(std::span(Header).subspan(ChecksummedFrom));
  std::memcpy(Header.data() + offsetof(TCacheHeader, HeaderChecksum), &HeaderSum, sizeof HeaderSum);
  TNewCacheFile File(FileName);
  File.Write(Header);
  ForEachPayloadPart(Layout, [&](std::span<const std::uint8_t> Bytes) { File.Write(Bytes); });
  File.Commit();
}

TModelPointer ReadModelCache(const QString& FileName, const TDatabaseStamp& Stamp, QString* Why) {
  TRegularFile File(FileName, TRegularFile::TLinks::Refuse);
  if (!File.IsOpen()) return Miss(Why, File.NotRegular() ? File.Problem() : "no cache: " + File.Problem());
  const auto Size = static_cast<std::uint64_t>(File.Status().st_size);
  // The header and the array table first: a cache of another format or
  // state is told by them, and the bytes kept are the ones checked.
  std::vector<std::uint8_t> Head(sizeof(TCacheHeader));
  TCacheHeader Header;
  if (const QString Problem = ReadProblem(File, Head, 0); !Problem.isEmpty()) return Miss(Why, Problem);
  std::memcpy(&Header, Head.data(), sizeof Header);
  if (const QString Problem = FormatProblem(Header, Size); !Problem.isEmpty()) return Miss(Why, Problem);
  Head.resize(Header.PayloadOffset);
  if (const QString Problem = ReadProblem(File, std::span(Head).subspan(sizeof Header), sizeof Header);
      !Problem.isEmpty())
    return Miss(Why, Problem);
  if (Checksum(std::span(Head).subspan(ChecksummedFrom)) != Header.HeaderChecksum)
    return Miss(Why, "the header is damaged");
  if (!(Header.Stamp == Stamp)) return Miss(Why, "written for another database or another state of it");
  std::shared_ptr<TCacheBytes> Cache;
  try {
    Cache = std::make_shared<TCacheBytes>(Size);
  } catch (const std::bad_alloc&) {
    return Miss(Why, QString("%1 bytes are more than the memory left").arg(Size));
  }
  std::memcpy(Cache->Data(), Head.data(), Head.size());
  const std::span Payload(Cache->Data() + Header.PayloadOffset, Size - Header.PayloadOffset);
  if (const QString Problem = PayloadProblem(File, Payload, Header.PayloadOffset, Header.PayloadChecksum);
      !Problem.isEmpty())
    return Miss(Why, Problem);
  TModelView View;
  const std::span Arrays(reinterpret_cast<const TCacheArray*>(Cache->Data() + sizeof Header), Header.ArrayCount);
  if (const QString Problem = BindArrays(*Cache, Arrays, View); !Problem.isEmpty()) return Miss(Why, Problem);
  View.StopTimes = Header.StopTimes;
  try {
    return std::make_shared<const TTimetableModel>(View, Cache);
  } catch (const EModelDamaged& Error) {
    return Miss(Why, QString::fromStdString(Error.what()));
  }
}

TCachedModel CachedTimetableModel(QSqlDatabase& Database, const QString& DatabaseFile) {
  const QString CacheFile = QFileInfo(DatabaseFile).dir().filePath(ModelCacheFileName);
  const TDatabaseStamp Before = ReadDatabaseStamp(DatabaseFile);
  TCachedModel Result{nullptr, TModelSource::Cache, {}, {}};
  Result.Model = ReadModelCache(CacheFile, Before, &Result.Miss);
  if (Result.Model) return Result;
  Result.Model = BuildTimetableModel(Database);
  Result.Source = TModelSource::BuiltOnly;
  // A change committed meanwhile may or may not be in the model: it is
  // not written then, and the next reader builds again.
  if (!(ReadDatabaseStamp(DatabaseFile) == Before)) {
    Result.WriteProblem = "the database changed while it was read";
    return Result;
  }
  try {
    WriteModelCache(CacheFile, *Result.Model, Before);
    Result.Source = TModelSource::BuiltAndCached;
  } catch (const EModelCacheError& Error) {
    Result.WriteProblem = QString::fromStdString(Error.what());
  }
  return Result;
}

}  // namespace varnak
