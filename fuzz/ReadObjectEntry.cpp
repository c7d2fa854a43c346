#include "fuzz/ReadObjectEntry.h"

#include <memory>

#include "planner/graph/ObjGraphStream.h"
#include "platform/TMemoryStream.h"
#include "quillet/Library.h"
#include "quillet/ObjPerst.h"

namespace varnak::fuzz {

namespace {
void LoadOnce() {
  static const bool Loaded = [] {
    quillet::QuilletLoad();
    InitObjGraph();
    return true;
  }();
  (void)Loaded;
}

// Stored capacities and table sizes allocate before anything is read; a
// reader of hostile bytes keeps them small (see TObjectStream's
// FMaxStoredCapacity), or every input would be a legitimate
// multi-gigabyte allocation.
constexpr std::int32_t MaxCapacityForUntrustedBytes = 1 << 16;

void WriteAndReadAgain(quillet::TObject* Obj) {
  quillet::TObjectStream Stream(new quillet::TMemoryStream);
  Stream.FMaxStoredCapacity = MaxCapacityForUntrustedBytes;
  try {
    Stream.WriteObject(Obj);
  } catch (const quillet::Exception&) {
    return;  // e.g. an element class that can be read but not written back
  }
  Stream.Rewind();
  Stream.ReadObject();
}
}  // namespace

void ReadObjectsFrom(const std::uint8_t* Data, std::size_t Size) {
  LoadOnce();
  auto* Bytes = new quillet::TMemoryStream;
  quillet::TObjectStream Stream(Bytes);
  Stream.FMaxStoredCapacity = MaxCapacityForUntrustedBytes;
  Bytes->WriteBuffer(Data, static_cast<std::int64_t>(Size));
  Bytes->SetPosition(0);
  try {
    while (!Stream.GetEndOfStream()) {
      std::unique_ptr<quillet::TObject> Obj = Stream.ReadObject();
      WriteAndReadAgain(Obj.get());
    }
  } catch (const quillet::Exception&) {
  }
}

}  // namespace varnak::fuzz
