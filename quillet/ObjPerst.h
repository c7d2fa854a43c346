#pragma once
// Object persistence: the registries of streamable classes, compare
// functions and hash functions, and the object stream that writes objects
// of registered classes to a byte stream as self-describing records and
// reads them back as new objects.
//
// Record layout (a stream holds records one after another, nothing else):
//
//   OFFSET  SIZE      DESCRIPTION
//   0       4         signature "TPF0" (54 50 46 30)
//   4       2+n       class name as a string value (06 n, the characters)
//   6+n     2         stream version, unsigned 16-bit little-endian, no tag
//   8+n     variable  payload: what the class's writing procedure of that
//                     version writes, child records included
//
// A record has no length and no end marker; it ends where its payload ends.
// The value encodings are those of platform/TFiler.h.
//
// Registries: process-wide, created on first use, freed by FinalObjPerst
// (hash functions, then compare functions, then classes). Each keeps its
// entries in a list with a current entry: a new entry goes directly after
// the current one and becomes current; a successful lookup by name makes the
// found entry current; a walk by function stops on the found entry, else on
// the last. Names are compared with CompareString (locale-aware,
// case-sensitive), under which only equal names are equal, so a name that
// differs from a key in any byte is another key; an exact-name index gives
// the answer. Not thread-safe: even a lookup moves the current entry.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/TMemoryStream.h"
#include "platform/TReader.h"
#include "platform/TWriter.h"
#include "quillet/ObjBase.h"

namespace quillet {

class TObjectWriter;
class TObjectReader;

// Fills the blank instance Obj from the payload of one stream version.
using TReadProc = void (*)(TObject* Obj, TObjectReader& Reader);
// Writes the payload of Obj in one stream version.
using TWriteProc = void (*)(TObject* Obj, TObjectWriter& Writer);

// Nesting of child records beyond this many levels is refused, when writing
// and when reading, instead of exhausting the call stack.
inline constexpr std::int32_t MaxObjectDepth = 1000;

// The class registry's entry of one streamable class. Owned by the
// registry; valid until FinalObjPerst.
class TStreamableInterface : public TObject {
  QUILLET_CLASS(TStreamableInterface, TObject)

public:
  TStreamableInterface(TClassRef AClass, std::vector<TReadProc> AReadProcs,
                       std::vector<TWriteProc> AWriteProcs, TClass::TCreator ACreator);

  // Raise EClassVersionNotRegistered for version 0 or above the number of
  // procedures.
  TReadProc GetReadProc(std::uint16_t Version) const;
  TWriteProc GetWriteProc(std::uint16_t Version) const;
  // A new blank instance, owned by the caller, for the reading procedure to
  // complete.
  std::unique_ptr<TObject> NewBlankInstance() const;

  std::string FClassName;
  TClassRef FClass;
  std::vector<TReadProc> FReadProcs;    // element k-1 reads version k
  std::vector<TWriteProc> FWriteProcs;  // element k-1 writes version k
  std::uint16_t FDefaultVersion;        // the version written; 0: cannot be written
  TClass::TCreator FCreator;            // makes the blank instance
};

// Registers AClass under its class name: ReadProcs[k-1] reads version k,
// WriteProcs[k-1] writes it; the newest writing procedure is the default.
// The blank instance is made by ACreator, or by the class's own creator
// when ACreator is none. REQUIRES: one of them exists (raises Exception
// otherwise). Raises EDuplicateRegisteredClass when the name is taken; the
// registry is then unchanged.
void RegisterStreamable(TClassRef AClass, std::initializer_list<TReadProc> ReadProcs,
                        std::initializer_list<TWriteProc> WriteProcs, TClass::TCreator ACreator = nullptr);
// Raises EClassNotRegistered.
TClassRef GetRegisteredClass(const std::string& Name);
// Raises EClassNotRegistered, EClassVersionNotRegistered (Version 0 or above
// the number of writing procedures; the entry is then unchanged).
void SetDefaultWriteProcVersion(TClassRef AClass, std::uint16_t Version);
// Raises EClassNotRegistered.
TStreamableInterface& FindStreamable(const std::string& Name);

// Raises EDuplicateCompareFunc. One function may have several names.
void RegisterCompareFunction(const std::string& Name, TCompareFunc Func);
// Raises ECompareFuncNotRegistered.
TCompareFunc GetCompareFunc(const std::string& Name);
// The name of the first entry, from the head, holding Func. Raises
// ECompareFuncNotRegistered when there is none or its name is empty.
std::string GetCompareFuncName(TCompareFunc Func);

// The same for hash functions: EDuplicateHashFunc, EHashFuncNotRegistered.
void RegisterHashFunction(const std::string& Name, THashFunc Func);
THashFunc GetHashFunc(const std::string& Name);
std::string GetHashFuncName(THashFunc Func);

class TObjectStream : public TObject {
  QUILLET_CLASS(TObjectStream, TObject)

public:
  // Takes ownership of AStream (see FOwnsStream). REQUIRES: AStream present.
  explicit TObjectStream(TStream* AStream);
  // CreateFromFile: a file stream on FileName opened in Mode (the open modes
  // of platform/TFileStream.h); raises the file stream's errors.
  TObjectStream(const std::string& FileName, std::uint16_t Mode);
  ~TObjectStream() override;

  // Appends one record of Obj at the byte stream's position. The record
  // reaches the byte stream only when the outermost call succeeds; a failed
  // call leaves the byte stream's position, size and content as they were.
  // Raises EWriteError for an absent object, for an object that contains
  // itself further down and for nesting deeper than MaxObjectDepth;
  // EClassNotRegistered when Obj's own class (not a base) is not
  // registered; EClassVersionNotRegistered when it has no writing
  // procedure; whatever the payload raises; "Stream write error" when the
  // byte stream takes fewer bytes.
  void WriteObject(TObject* Obj);
  // Reads one record at the byte stream's position; the new object belongs
  // to the caller. Afterwards the position is just after the bytes consumed
  // (the whole record, or up to the error). Raises EReadError ("Invalid
  // stream format" for a bad signature, "Invalid property value", "Stream
  // read error" for a record cut short, and for nesting deeper than
  // MaxObjectDepth), EClassNotRegistered, EClassVersionNotRegistered and
  // whatever the reading procedure raises; the object being read is then
  // freed with what it already holds.
  std::unique_ptr<TObject> ReadObject();
  void Rewind() { FStream->SetPosition(0); }
  bool GetEndOfStream() { return FStream->GetPosition() >= FStream->GetSize(); }
  TStream& GetStream() noexcept { return *FStream; }

  // True after creation: destroying the object stream destroys the byte
  // stream. The creator may clear it to keep the byte stream.
  bool FOwnsStream = true;
  // The largest array capacity or hash table size that a record may ask to
  // allocate. A program that reads records from untrusted places may lower
  // it to what its own records use.
  std::int32_t FMaxStoredCapacity = TArrayIndexMax;

private:
  void WriteRecord(TObject* Obj, const TStreamableInterface& Entry);
  // Puts the finished record into the byte stream, or restores the byte
  // stream when it takes fewer bytes.
  void CommitRecord(TMemoryStream& Record);
  std::unique_ptr<TObject> ReadRecord();

  TStream* FStream;
  std::unique_ptr<TObjectWriter> FWriter;
  std::unique_ptr<TObjectReader> FReader;
  std::int32_t FDepth = 0;
  std::vector<const TObject*> FWritePath;  // the objects being written, outermost first
};

// The writer handed to writing procedures. It writes into a record buffer
// of the object stream, never straight into the byte stream.
class TObjectWriter : public TWriter {
public:
  TObjectWriter(TObjectStream& AObjectStream, TStream& ARecord)
      : TWriter(ARecord), FObjectStream(AObjectStream) {}
  // A complete child record of Obj (TObjectStream::WriteObject).
  void WriteChildObject(TObject* Obj) { FObjectStream.WriteObject(Obj); }

  TObjectStream& FObjectStream;
};

// The reader handed to reading procedures.
class TObjectReader : public TReader {
public:
  TObjectReader(TObjectStream& AObjectStream, TStream& AStream)
      : TReader(AStream), FObjectStream(AObjectStream) {}
  // The object of one child record, owned by the caller.
  std::unique_ptr<TObject> ReadChildObject() { return FObjectStream.ReadObject(); }
  // A child record that must hold a T (or a class derived from it); any
  // other object is freed and EInvalidCast raised.
  template <class T>
  std::unique_ptr<T> ReadChildObjectAs() {
    std::unique_ptr<TObject> Child = ReadChildObject();
    ObjectAs<T>(Child.get());
    return std::unique_ptr<T>(static_cast<T*>(Child.release()));
  }
  // Count child records, each handed to Insert(TObject*); an object that
  // Insert refuses (raises) is freed and the error passes on.
  template <class TInsert>
  void ReadChildObjects(std::int32_t Count, TInsert Insert) {
    for (std::int32_t K = 0; K < Count; ++K) {
      std::unique_ptr<TObject> Child = ReadChildObject();
      Insert(Child.get());
      (void)Child.release();  // Insert returned: the container owns it
    }
  }
  // A stored count of items that take at least one byte each: raises
  // EReadError "Stream read error" when fewer bytes are left, "Invalid
  // property value" when negative.
  std::int32_t ReadCount();
  // A stored array capacity or hash table size: raises
  // EInvalidArrayCapacity below 1 or above FMaxStoredCapacity, before
  // anything is allocated.
  std::int32_t ReadStoredCapacity();

  TObjectStream& FObjectStream;
};

// A deep copy of Obj through a memory stream, read with MaxStoredCapacity
// as the object stream's FMaxStoredCapacity; raises what WriteObject and
// ReadObject raise.
std::unique_ptr<TObject> CloneObj(TObject* Obj, std::int32_t MaxStoredCapacity = TArrayIndexMax);
// Byte-wise equality; both streams are left after the last byte compared
// (unmoved when the sizes differ).
bool StreamsEqual(TStream& S1, TStream& S2);
// True when both objects give the same record byte for byte.
bool ObjectsEqual(TObject* Obj1, TObject* Obj2);
// The first record of the file, read from a file stream or (UseMemoryStream)
// from a copy of the whole file in memory, with MaxStoredCapacity as the
// object stream's FMaxStoredCapacity. Raises EFOpenError for a missing
// file, EReadError "Stream read error" in both modes for a folder or any
// other file that is not a regular one, and what ReadObject raises.
std::unique_ptr<TObject> ReadObjectFromFile(const std::string& FileName, bool UseMemoryStream,
                                            std::int32_t MaxStoredCapacity = TArrayIndexMax);
// Writes one record of Obj to a temporary file beside FileName and renames
// it over FileName only when everything succeeded, so a failed write leaves
// an existing file as it was. UseMemoryStream writes the record into memory
// first. A new file gets the permissions that the process's umask allows;
// a replaced one keeps its permissions. Errors name FileName, never the
// temporary file: EFCreateError when FileName is a file that the process
// may not write or when the folder takes no new file.
void WriteObjectToFile(TObject* Obj, const std::string& FileName, bool UseMemoryStream);

// Payloads of the platform classes registered by InitObjPerst:
// a picture's data form (platform/TGraphic.h) or a memory stream's content,
// as an integer byte count followed by the bytes. Raise EInvalidCast for an
// object of another class.
void WriteGraphic(TObject* Obj, TObjectWriter& Writer);
void ReadGraphic(TObject* Obj, TObjectReader& Reader);
// Writing moves the memory stream's position to its beginning; a read one
// is positioned at its beginning.
void WriteMemoryStream(TObject* Obj, TObjectWriter& Writer);
void ReadMemoryStream(TObject* Obj, TObjectReader& Reader);

// Creates the three registries and registers TBitmap, TIcon, TMetafile and
// TMemoryStream. Raises the duplicate errors when run twice without
// FinalObjPerst.
void InitObjPerst();
// Frees the registries with all their entries.
void FinalObjPerst();

}  // namespace quillet
