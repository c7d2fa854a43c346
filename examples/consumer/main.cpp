// Uses the installed library: stores objects of its own class in an
// unordered list, walks and searches it, and checks that the list refuses an
// object of another class and destroys the objects it owns; then clones a
// list of integer buckets through an object stream, which works only when
// loading the library has run its registrations.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "quillet/ObjBuckt.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"
#include "quillet/ObjPerst.h"

namespace {

class TTown : public quillet::TObject {
  QUILLET_CLASS(TTown, quillet::TObject)

public:
  static inline int Live = 0;
  explicit TTown(std::string AName) : FName(std::move(AName)) { ++Live; }
  ~TTown() override { --Live; }
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};
QUILLET_DEFINE_CLASS(TTown)

quillet::TComparison CompareTownNames(quillet::TObject* A, quillet::TObject* B) {
  return quillet::CompareStringNoCase(static_cast<TTown*>(A)->Name(), static_cast<TTown*>(B)->Name());
}

std::string Walked;
void AddName(quillet::TObject* Obj, std::int32_t /*CallBackData*/) {
  Walked += (Walked.empty() ? "" : " ") + static_cast<TTown*>(Obj)->Name();
}

bool Fail(const char* What) {
  std::printf("consumer: %s\n", What);
  return false;
}

bool UseList() {
  quillet::TUnorderedList Towns(quillet::ClassOf<TTown>(), CompareTownNames);
  for (const char* Name : {"Velmont", "Arden", "Brisk"}) Towns.Insert(new TTown(Name));
  Towns.ForEachCallProc(AddName, 0);
  if (Walked != "Velmont Arden Brisk") return Fail(("wrong order: " + Walked).c_str());

  TTown Sought("ARDEN");
  if (!Towns.Search(&Sought, 1) || static_cast<TTown*>(Towns.GetCurrentObj())->Name() != "Arden")
    return Fail("search without case failed");

  quillet::TObject Stranger;
  try {
    Towns.Insert(&Stranger);
    return Fail("accepted an object of another class");
  } catch (const quillet::EInvalidObjectType& E) {
    if (E.Message() != "Invalid object type in TContainer") return Fail("wrong message");
  }
  return Towns.GetSize() == 3 || Fail("wrong size");
}

bool CloneList() {
  quillet::TUnorderedList Values(quillet::ClassOf<quillet::TIntegerBucket>(), quillet::CompareIntegerBucket);
  Values.Insert(new quillet::TIntegerBucket(5));
  Values.Insert(new quillet::TIntegerBucket(-2));
  try {
    const std::unique_ptr<quillet::TObject> Copy = quillet::CloneObj(&Values);
    return quillet::ObjectsEqual(&Values, Copy.get()) || Fail("the clone differs");
  } catch (const quillet::Exception& E) {
    return Fail(("clone failed: " + E.Message()).c_str());
  }
}

}  // namespace

int main() {
  const bool Ok =
      UseList() && (TTown::Live == 0 || Fail("the list did not destroy its objects")) && CloneList();
  if (Ok) std::puts("consumer: ok");
  return Ok ? 0 : 1;
}
