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

// The object streams keep the default FMaxStoredCapacity: the readers
// allocate as elements arrive, so a stored capacity or table size costs
// nothing by itself, and an input that makes a reader allocate ahead of
// what it holds is a fault to be found.
void WriteAndReadAgain(quillet::TObject* Obj) {
  quillet::TObjectStream Stream(new quillet::TMemoryStream);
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
