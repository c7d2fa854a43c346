/*
 * Saves objects as self-describing records and builds them again from the class name and version
 * that each record carries. Registries map class names to read and write procedures, and names to
 * compare and hash functions, so these must be registered before a record that uses them is
 * written or read. An outermost WriteObject collects the whole record in memory and then commits
 * it to the stream, while nested calls, recognised by FDepth, add to the same record. ReadObject
 * mirrors this on the stream itself. Cloning, comparing and the file functions are built on these
 * two calls.
 */
#include "quillet/ObjPerst.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <unordered_map>

#include "platform/TFileStream.h"
#include "platform/TGraphic.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TStreamableInterface)
QUILLET_DEFINE_CLASS(TObjectStream)

namespace {

// Starts each record, nested ones included; ReadRecord compares these four bytes, which carry no
// terminator.
constexpr char Signature[4] = {'T', 'P', 'F', '0'};

// An entry of the compare-function or hash-function registry.
template <class TFunc>
struct TFuncEntry {
  std::string FName;
  TFunc FFunc;
};
using TCompareFuncEntry = TFuncEntry<TCompareFunc>;
using THashFuncEntry = TFuncEntry<THashFunc>;

const std::string& KeyOf(const TStreamableInterface& Entry) { return Entry.FClassName; }
template <class TFunc>
const std::string& KeyOf(const TFuncEntry<TFunc>& Entry) {
  return Entry.FName;
}

// One registry: entries in list order with a current entry (see the
// header), and an index from each key to its entry.
template <class TEntry>
class TRegistry {
public:
  TRegistry() = default;
  // FCurrent and FIndex hold iterators into this object's own FEntries, so a copied registry would
  // point into the original's list.
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // The entry whose key equals Name by CompareString, made current; none
  // (current unchanged) when there is no such entry. CompareString finds
  // only equal strings equal, so the exact-name index answers.
  TEntry* FindByName(const std::string& Name) {
    const auto Found = FIndex.find(Name);
    if (Found == FIndex.end()) return nullptr;
    FCurrent = Found->second;
    return FCurrent->get();
  }

  // Inserts directly after the current entry (at the tail when there is
  // none) and makes it current. REQUIRES: FindByName(key) found nothing.
  void Insert(std::unique_ptr<TEntry> Entry) {
    // The end iterator must not be advanced, hence the test. With A and B registered, looking up A
    // and then registering C gives the order A, C, B, which matters to WalkFind when two entries
    // match.
    const auto Position = FCurrent == FEntries.end() ? FEntries.end() : std::next(FCurrent);
    FCurrent = FEntries.insert(Position, std::move(Entry));
    FIndex.emplace(KeyOf(**FCurrent), FCurrent);
  }

  // The first entry from the head that Matches; the walk stops there, or on
  // the last entry when none matches.
  template <class TMatch>
  TEntry* WalkFind(TMatch Matches) {
    for (auto It = FEntries.begin(); It != FEntries.end(); ++It) {
      // Even a search that fails moves the current entry, to the last one, so the next
      // registration then goes to the tail.
      FCurrent = It;
      if (Matches(**It)) return It->get();
    }
    return nullptr;
  }

private:
  using TIterator = typename std::list<std::unique_ptr<TEntry>>::iterator;

  // A linked list keeps its iterators valid while other entries are inserted, which FIndex relies
  // on. It must be declared before FCurrent, whose initial value is taken from it.
  std::list<std::unique_ptr<TEntry>> FEntries;
  TIterator FCurrent = FEntries.end();
  std::unordered_map<std::string, TIterator> FIndex;
};

// Members are destroyed in reverse order: hash functions, compare
// functions, classes.
struct TRegistries {
  TRegistry<TStreamableInterface> Classes;
  TRegistry<TCompareFuncEntry> CompareFuncs;
  TRegistry<THashFuncEntry> HashFuncs;
};

// The static is made on first use, so registration can run during start-up in whatever order the
// units are initialised.
std::unique_ptr<TRegistries>& RegistriesSlot() {
  static std::unique_ptr<TRegistries> Slot;
  return Slot;
}

// Creates the registries on demand; after FinalObjPerst a call therefore finds new, empty ones.
TRegistries& Registries() {
  std::unique_ptr<TRegistries>& Slot = RegistriesSlot();
  if (!Slot) Slot = std::make_unique<TRegistries>();
  return *Slot;
}

using TRaise = void (*)();

template <class TFunc>
void RegisterFunc(TRegistry<TFuncEntry<TFunc>>& Registry, const std::string& Name, TFunc Func,
                  TRaise RaiseDuplicate) {
  // RaiseDuplicate must not return, or Insert would add a second list entry that the index does
  // not know.
  if (Registry.FindByName(Name) != nullptr) RaiseDuplicate();
  Registry.Insert(std::make_unique<TFuncEntry<TFunc>>(TFuncEntry<TFunc>{Name, Func}));
}

template <class TFunc>
TFunc FuncOfName(TRegistry<TFuncEntry<TFunc>>& Registry, const std::string& Name, TRaise RaiseMissing) {
  const TFuncEntry<TFunc>* Entry = Registry.FindByName(Name);
  // RaiseMissing has to throw, since the next line dereferences Entry.
  if (Entry == nullptr) RaiseMissing();
  return Entry->FFunc;
}

// The name of the first entry holding Func; a match under the empty name
// counts as none.
template <class TFunc>
std::string NameOfFunc(TRegistry<TFuncEntry<TFunc>>& Registry, TFunc Func, TRaise RaiseMissing) {
  const TFuncEntry<TFunc>* Entry =
      Registry.WalkFind([Func](const TFuncEntry<TFunc>& E) { return E.FFunc == Func; });
  if (Entry == nullptr || Entry->FName.empty()) RaiseMissing();
  return Entry->FName;
}

template <class TProc>
TProc ProcOfVersion(const std::vector<TProc>& Procs, std::uint16_t Version) {
  // Versions count from 1: with two procedures, versions 1 and 2 pick elements 0 and 1, while 0
  // and 3 raise.
  if (Version == 0 || Version > Procs.size()) RaiseClassVersionNotRegistered();
  return Procs[Version - 1u];
}

// Restores a scalar when the scope ends, whatever happens.
template <class T>
class TRestore {
public:
  // The old value is saved by the initialiser before the body assigns the new one. The variable is
  // held by reference and must outlive this object.
  TRestore(T& AVariable, T AValue) : FVariable(AVariable), FSaved(AVariable) { FVariable = AValue; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;
  ~TRestore() { FVariable = FSaved; }

private:
  T& FVariable;
  T FSaved;
};

}  // namespace

// The default version is the newest, so two write procedures give version 2; with none it is 0,
// which GetWriteProc refuses. The count is taken from FWriteProcs because AWriteProcs has been
// moved from, so FWriteProcs must be declared before FDefaultVersion.
TStreamableInterface::TStreamableInterface(TClassRef AClass, std::vector<TReadProc> AReadProcs,
                                           std::vector<TWriteProc> AWriteProcs, TClass::TCreator ACreator)
    : FClassName(AClass->ClassName()),
      FClass(AClass),
      FReadProcs(std::move(AReadProcs)),
      FWriteProcs(std::move(AWriteProcs)),
      FDefaultVersion(static_cast<std::uint16_t>(FWriteProcs.size())),
      FCreator(ACreator) {}

TReadProc TStreamableInterface::GetReadProc(std::uint16_t Version) const {
  return ProcOfVersion(FReadProcs, Version);
}

TWriteProc TStreamableInterface::GetWriteProc(std::uint16_t Version) const {
  return ProcOfVersion(FWriteProcs, Version);
}

std::unique_ptr<TObject> TStreamableInterface::NewBlankInstance() const {
  // A registered creator takes precedence. The lists need one, because their constructor takes a
  // class and a compare function.
  return std::unique_ptr<TObject>(FCreator != nullptr ? FCreator() : FClass->NewInstance());
}

void RegisterStreamable(TClassRef AClass, std::initializer_list<TReadProc> ReadProcs,
                        std::initializer_list<TWriteProc> WriteProcs, TClass::TCreator ACreator) {
  // Checked at registration, so that a class without a way to make blanks is refused here and not
  // in the middle of reading a record.
  if (AClass == nullptr || (ACreator == nullptr && !AClass->CanCreate()))
    throw Exception("RegisterStreamable: the class cannot make a blank instance");
  auto Entry = std::make_unique<TStreamableInterface>(AClass, ReadProcs, WriteProcs, ACreator);
  TRegistry<TStreamableInterface>& Classes = Registries().Classes;
  if (Classes.FindByName(Entry->FClassName) != nullptr) RaiseDuplicateRegisteredClass();
  Classes.Insert(std::move(Entry));
}

// The entry lives on the heap, so the reference stays valid while more classes are registered,
// until FinalObjPerst drops the registries.
TStreamableInterface& FindStreamable(const std::string& Name) {
  TStreamableInterface* Entry = Registries().Classes.FindByName(Name);
  if (Entry == nullptr) RaiseClassNotRegistered();
  return *Entry;
}

TClassRef GetRegisteredClass(const std::string& Name) { return FindStreamable(Name).FClass; }

void SetDefaultWriteProcVersion(TClassRef AClass, std::uint16_t Version) {
  TStreamableInterface& Entry = FindStreamable(std::string(AClass->ClassName()));
  // Called for its check alone: an unregistered version raises here, before the default changes.
  Entry.GetWriteProc(Version);
  Entry.FDefaultVersion = Version;
}

void RegisterCompareFunction(const std::string& Name, TCompareFunc Func) {
  RegisterFunc(Registries().CompareFuncs, Name, Func, RaiseDuplicateCompareFunc);
}

TCompareFunc GetCompareFunc(const std::string& Name) {
  return FuncOfName(Registries().CompareFuncs, Name, RaiseCompareFuncNotRegistered);
}

std::string GetCompareFuncName(TCompareFunc Func) {
  return NameOfFunc(Registries().CompareFuncs, Func, RaiseCompareFuncNotRegistered);
}

void RegisterHashFunction(const std::string& Name, THashFunc Func) {
  RegisterFunc(Registries().HashFuncs, Name, Func, RaiseDuplicateHashFunc);
}

THashFunc GetHashFunc(const std::string& Name) {
  return FuncOfName(Registries().HashFuncs, Name, RaiseHashFuncNotRegistered);
}

std::string GetHashFuncName(THashFunc Func) {
  return NameOfFunc(Registries().HashFuncs, Func, RaiseHashFuncNotRegistered);
}

// --- TObjectStream ---------------------------------------------------------

TObjectStream::TObjectStream(TStream* AStream) : FStream(AStream) {
  if (AStream == nullptr) throw Exception("TObjectStream needs a byte stream");
}

TObjectStream::TObjectStream(const std::string& FileName, std::uint16_t Mode)
    : TObjectStream(new TFileStream(FileName, Mode)) {}

TObjectStream::~TObjectStream() {
  // Callers that lend a stream, such as WriteRecordInto, set FOwnsStream to false so that it
  // survives.
  if (FOwnsStream) delete FStream;
}

void TObjectStream::WriteObject(TObject* Obj) {
  // FDepth counts reading and writing alike. Without this test a write from inside a read
  // procedure would pass for a nested one and use an absent FWriter.
  if (FReader) throw Exception("WriteObject called while a record is being read");
  if (Obj == nullptr) throw EWriteError("Cannot write an absent object");
  const TStreamableInterface& Entry = FindStreamable(std::string(Obj->ClassName()));
  if (FDepth > 0) {
    WriteRecord(Obj, Entry);
    return;
  }
  // Collecting the record in memory means that a write procedure that raises leaves the target
  // stream untouched.
  TMemoryStream Record;
  FWriter = std::make_unique<TObjectWriter>(*this, Record);
  try {
    WriteRecord(Obj, Entry);
    // Bytes still in the writer's buffer must reach Record before it is committed.
    FWriter->FlushBuffer();
  } catch (...) {
    // FWriter has to go on failure too, since ReadObject takes its presence to mean that a write
    // is in progress.
    FWriter.reset();
    throw;
  }
  FWriter.reset();
  CommitRecord(Record);
}

void TObjectStream::WriteRecord(TObject* Obj, const TStreamableInterface& Entry) {
  // FWritePath holds the objects now being written, outermost first. It detects cycles and not
  // sharing: an object met again after its record is finished passes this test.
  if (std::find(FWritePath.begin(), FWritePath.end(), Obj) != FWritePath.end())
    throw EWriteError("Cannot write " + Entry.FClassName + ": it contains itself");
  if (FDepth >= MaxObjectDepth)
    throw EWriteError("Objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
  FWritePath.push_back(Obj);
  TRestore<std::int32_t> Depth(FDepth, FDepth + 1);
  try {
    FWriter->Write(Signature, sizeof Signature);
    FWriter->WriteString(Entry.FClassName);
    // One copy serves both the header and the choice of procedure, so the payload matches the
    // version stored before it. The two bytes go out in the machine's own order, as ReadRecord
    // takes them.
    const std::uint16_t Version = Entry.FDefaultVersion;
    FWriter->Write(&Version, sizeof Version);
    Entry.GetWriteProc(Version)(Obj, *FWriter);
  } catch (...) {
    FWritePath.pop_back();
    throw;
  }
  FWritePath.pop_back();
}

// Writes the finished record at the current position and, on a stream error, tries to put back the
// old bytes, size and position. At position 100 of a 130-byte stream, a 50-byte record overwrites
// 30 bytes; these are saved, and after a failure they are rewritten and the stream is cut to 130.
// When appending, there is nothing to save.
void TObjectStream::CommitRecord(TMemoryStream& Record) {
  const std::int64_t Position = FStream->GetPosition();
  const std::int64_t Size = FStream->GetSize();
  // Bytes the record will overwrite, kept to put back if the stream fails
  // half-way; a stream that cannot be read back keeps only its size.
  std::vector<std::uint8_t> Overwritten(
      static_cast<std::size_t>(std::clamp<std::int64_t>(Size - Position, 0, Record.GetSize())));
  try {
    FStream->ReadBuffer(Overwritten.data(), static_cast<std::int64_t>(Overwritten.size()));
  } catch (const EReadError&) {
    Overwritten.clear();
  }
  // Reading the old bytes moved the position, so it is set back before the write.
  FStream->SetPosition(Position);
  try {
    FStream->WriteBuffer(Record.Memory(), Record.GetSize());
  } catch (const EStreamError&) {
    FStream->SetPosition(Position);
    FStream->Write(Overwritten.data(), static_cast<std::int64_t>(Overwritten.size()));
    // The failed write may have extended the stream; cutting it back removes the part of the
    // record beyond the old end.
    if (FStream->GetSize() > Size) FStream->SetSize(Size);
    FStream->SetPosition(Position);
    throw;
  }
}

std::unique_ptr<TObject> TObjectStream::ReadObject() {
  if (FWriter) throw Exception("ReadObject called while a record is being written");
  if (FDepth > 0) return ReadRecord();
  FReader = std::make_unique<TObjectReader>(*this, *FStream);
  std::unique_ptr<TObject> Result;
  try {
    Result = ReadRecord();
    // Hands back what the reader buffered beyond this record, so that the next ReadObject starts
    // at the record that follows.
    FReader->ReturnReadAhead();
  } catch (...) {
    FReader.reset();
    throw;
  }
  FReader.reset();
  return Result;
}

std::unique_ptr<TObject> TObjectStream::ReadRecord() {
  // Limits the recursion that nested records in the data can cause.
  if (FDepth >= MaxObjectDepth)
    throw EReadError("Object records nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
  TRestore<std::int32_t> Depth(FDepth, FDepth + 1);
  char Found[sizeof Signature];
  FReader->Read(Found, sizeof Found);
  if (std::memcmp(Found, Signature, sizeof Signature) != 0) throw EReadError("Invalid stream format");
  const std::string Name = FReader->ReadString();
  std::uint16_t Version = 0;
  FReader->Read(&Version, sizeof Version);
  // Class and version are both resolved before an instance is made. The instance is then held by a
  // unique_ptr, so a read procedure that raises does not leak it.
  const TStreamableInterface& Entry = FindStreamable(Name);
  const TReadProc Proc = Entry.GetReadProc(Version);
  std::unique_ptr<TObject> Instance = Entry.NewBlankInstance();
  Proc(Instance.get(), *FReader);
  return Instance;
}

std::int32_t TObjectReader::ReadCount() {
  const std::int32_t Count = ReadInteger();
  if (Count < 0) RaiseInvalidPropertyValue();
  // A counted item takes at least one byte, so a count of 1000 with 40 bytes left cannot be right.
  // Refusing it here comes before callers such as ReadBlock allocate by it.
  if (Count > BytesLeft()) RaiseStreamReadError();
  return Count;
}

std::int32_t TObjectReader::ReadStoredCapacity() {
  const std::int32_t Capacity = ReadInteger();
  // A capacity may exceed the data that follows, as with a large hash table of few objects, so
  // BytesLeft cannot bound it and the stream's own limit does.
  if (Capacity < 1 || Capacity > FObjectStream.FMaxStoredCapacity) RaiseInvalidArrayCapacity();
  return Capacity;
}

// --- Unit functions ----------------------------------------------------------

std::unique_ptr<TObject> CloneObj(TObject* Obj, std::int32_t MaxStoredCapacity) {
  TObjectStream Stream(new TMemoryStream);
  Stream.FMaxStoredCapacity = MaxStoredCapacity;
  Stream.WriteObject(Obj);
  // Writing leaves the position behind the record, and reading has to start at its first byte.
  Stream.Rewind();
  return Stream.ReadObject();
}

bool StreamsEqual(TStream& S1, TStream& S2) {
  // Streams of different sizes are told apart without moving their positions.
  if (S1.GetSize() != S2.GetSize()) return false;
  S1.SetPosition(0);
  S2.SetPosition(0);
  constexpr std::int64_t BlockSize = FilerBufferSize;
  std::uint8_t Block1[BlockSize], Block2[BlockSize];
  for (;;) {
    // A read may return less than a block, so the second stream is asked for exactly as many bytes
    // as the first gave.
    const std::int64_t Got = S1.Read(Block1, BlockSize);
    if (Got == 0) return true;
    S2.ReadBuffer(Block2, Got);
    const auto Mismatch = std::mismatch(Block1, Block1 + Got, Block2);
    if (Mismatch.first != Block1 + Got) {
      // Leave both streams just after the first differing byte.
      const std::int64_t Back = Block1 + Got - Mismatch.first - 1;
      // If 10 bytes were read and offset 3 differs, Back is 10 - 3 - 1 = 6, which leaves the
      // position at 4.
      S1.Seek(-Back, soCurrent);
      S2.Seek(-Back, soCurrent);
      return false;
    }
  }
}

namespace {
void WriteRecordInto(TMemoryStream& Memory, TObject* Obj) {
  TObjectStream Stream(&Memory);
  // Must precede WriteObject: if that raises, the destructor of Stream would otherwise delete the
  // caller's Memory.
  Stream.FOwnsStream = false;
  Stream.WriteObject(Obj);
}

// A file name of its own beside FileName, created empty for this process.
// Creates an empty temporary file beside FileName, readable and writable
// by the process alone until ModeFor is applied. Raises EFCreateError naming
// FileName.
std::string CreateTemporaryBeside(const std::string& FileName) {
  // mkstemp replaces the six X's in place. Staying in the target's folder lets the later rename
  // replace the file without copying it.
  std::string Name = FileName + ".XXXXXX";
  const int Handle = ::mkstemp(Name.data());
  if (Handle < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
  ::close(Handle);
  return Name;
}

// The permissions a file written over FileName gets: those of the file it
// replaces, or what the umask allows for a new one.
mode_t ModeFor(const std::string& FileName) {
  struct stat Existing;
  if (::stat(FileName.c_str(), &Existing) == 0) return Existing.st_mode & 07777;
  // The umask can be read only by setting it, so it is put back at once. A umask of 022 gives a
  // new file 0644.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

// Raises EFCreateError naming FileName when it is a file that the process
// may not write (it would otherwise be replaced, not written).
void CheckWritable(const std::string& FileName) {
  if (::access(FileName.c_str(), F_OK) == 0 && ::access(FileName.c_str(), W_OK) != 0)
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
}

// Raises EReadError "Stream read error" when FileName exists and is no
// regular file (a folder reads as endless in memory and fails every read).
void CheckRegularFile(const std::string& FileName) {
  struct stat Status;
  // A missing file passes, which leaves the error to the code that opens it.
  if (::stat(FileName.c_str(), &Status) == 0 && !S_ISREG(Status.st_mode)) throw EReadError("Stream read error");
}
}  // namespace

// Compares the written records, so class name and version count, and so does the order of stored
// objects, but state that a write procedure leaves out does not.
bool ObjectsEqual(TObject* Obj1, TObject* Obj2) {
  TMemoryStream M1, M2;
  WriteRecordInto(M1, Obj1);
  WriteRecordInto(M2, Obj2);
  return StreamsEqual(M1, M2);
}

std::unique_ptr<TObject> ReadObjectFromFile(const std::string& FileName, bool UseMemoryStream,
                                            std::int32_t MaxStoredCapacity) {
  CheckRegularFile(FileName);
  TStream* Source = nullptr;
  if (UseMemoryStream) {
    auto Memory = std::make_unique<TMemoryStream>();
    Memory->LoadFromFile(FileName);
    // Ownership passes to the object stream below; until then the unique_ptr frees the memory if
    // loading raises.
    Source = Memory.release();
  } else {
    Source = new TFileStream(FileName, fmOpenRead);
  }
  TObjectStream Stream(Source);
  Stream.FMaxStoredCapacity = MaxStoredCapacity;
  return Stream.ReadObject();
}

// Writes a temporary file and renames it over FileName as the last step, so a failure before that
// leaves the old file as it was.
void WriteObjectToFile(TObject* Obj, const std::string& FileName, bool UseMemoryStream) {
  CheckWritable(FileName);
  const std::string Temporary = CreateTemporaryBeside(FileName);
  try {
    auto File = std::make_unique<TFileStream>(Temporary, fmOpenReadWrite);
    if (UseMemoryStream) {
      TMemoryStream Memory;
      WriteRecordInto(Memory, Obj);
      Memory.SaveToStream(*File);
    } else {
      TObjectStream Stream(File.get());
      Stream.FOwnsStream = false;
      Stream.WriteObject(Obj);
    }
    // The contents must be on disk before the rename gives them the final name, or a crash could
    // leave that name on incomplete data.
    File->FlushToDisk();
    File.reset();
    ::chmod(Temporary.c_str(), ModeFor(FileName));
    // The permissions are set before this, while ModeFor can still see the file being replaced.
    if (std::rename(Temporary.c_str(), FileName.c_str()) != 0)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
  } catch (...) {
    std::remove(Temporary.c_str());
    throw;
  }
}

// --- Platform classes ----------------------------------------------------------

namespace {
void WriteBlock(TObjectWriter& Writer, TMemoryStream& Block) {
  // The length in front of the block is a 32-bit integer.
  if (Block.GetSize() > INT32_MAX) throw EWriteError("Data block too large to write");
  Writer.WriteInteger(static_cast<std::int32_t>(Block.GetSize()));
  Writer.Write(Block.Memory(), Block.GetSize());
}

void ReadBlock(TObjectReader& Reader, TMemoryStream& Block) {
  const std::int32_t Count = Reader.ReadCount();
  Block.SetSize(Count);
  Reader.Read(Block.Memory(), Count);
  // Puts the position at the start, from which ReadGraphic's ReadData takes the block.
  Block.SetPosition(0);
}
}  // namespace

void WriteGraphic(TObject* Obj, TObjectWriter& Writer) {
  const TGraphic& Graphic = ObjectAs<TGraphic>(Obj);
  // The data goes through memory first because its length has to be written before it.
  TMemoryStream Data;
  Graphic.WriteData(Data);
  WriteBlock(Writer, Data);
}

void ReadGraphic(TObject* Obj, TObjectReader& Reader) {
  TGraphic& Graphic = ObjectAs<TGraphic>(Obj);
  TMemoryStream Data;
  ReadBlock(Reader, Data);
  Graphic.ReadData(Data);
}

void WriteMemoryStream(TObject* Obj, TObjectWriter& Writer) {
  TMemoryStream& Memory = ObjectAs<TMemoryStream>(Obj);
  // WriteBlock takes the bytes from Memory() whatever the position; this leaves the written object
  // at its start, as a read one is.
  Memory.SetPosition(0);
  WriteBlock(Writer, Memory);
}

void ReadMemoryStream(TObject* Obj, TObjectReader& Reader) {
  ReadBlock(Reader, ObjectAs<TMemoryStream>(Obj));
}

// Calling this twice without FinalObjPerst between raises the duplicate-class error.
void InitObjPerst() {
  Registries();
  for (TClassRef Graphic : {ClassOf<TBitmap>(), ClassOf<TIcon>(), ClassOf<TMetafile>()})
    RegisterStreamable(Graphic, {ReadGraphic}, {WriteGraphic});
  RegisterStreamable(ClassOf<TMemoryStream>(), {ReadMemoryStream}, {WriteMemoryStream});
}

// Drops the registrations of other units as well, so they must register again before further
// streaming.
void FinalObjPerst() { RegistriesSlot().reset(); }

}  // namespace quillet
