/*
 * Stores entries as TStringCombo pairs and leaves hashing, order and removal to an inner hash
 * table. Delete, Detach and Search build a temporary pair with the sought string and let the inner
 * table find its match. Both constructors make an inner table and SetHashTable refuses an absent
 * one, so the forwarding methods use FHashTable without a test.
 */
#include "quillet/StrTable.h"

#include "quillet/ObjPerst.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TStringTable)

namespace {

std::unique_ptr<THashTable> NewInnerTable(std::int32_t ATableSize) {
  return std::make_unique<THashTable>(ClassOf<TStringCombo>(), CompareStringCombo, StringHashFunc,
                                      ATableSize);
}

// The inner table holds only pairs (SetHashTable sees to it).
TStringCombo* AsPair(TObject* Obj) noexcept { return static_cast<TStringCombo*>(Obj); }

}  // namespace

TStringTable::TStringTable(std::int32_t ATableSize)
    : TContainer(ClassOf<TStringCombo>()), FHashTable(NewInnerTable(ATableSize)) {}

TStringTable::TStringTable() : TContainer(nullptr), FHashTable(NewInnerTable(1)) {}

TStringTable::~TStringTable() { TStringTable::Clear(); }

std::int32_t TStringTable::GetSize() const { return FHashTable->GetSize(); }

bool TStringTable::QueryEmpty() const { return FHashTable->QueryEmpty(); }

void TStringTable::Insert(const std::string& S, TObject* Obj) {
  // Held frees Obj if making the pair throws; after that Pair guards both until the inner table
  // has taken them. A release placed earlier would leave a moment without an owner.
  std::unique_ptr<TObject> Held(Obj);
  auto Pair = std::make_unique<TStringCombo>(S, Obj);
  (void)Held.release();  // the pair owns Obj now
  FHashTable->Insert(Pair.get());
  (void)Pair.release();  // the table owns it
}

bool TStringTable::Delete(const std::string& S, std::int32_t Occurrence) {
  // Serves as a key and holds no object, so nothing stored is freed when it goes out of scope.
  TStringCombo Sought(S, nullptr);
  return FHashTable->Delete(&Sought, Occurrence);
}

TStringCombo* TStringTable::Detach(const std::string& S, std::int32_t Occurrence) {
  TStringCombo Sought(S, nullptr);
  // A miss comes back as null, which the static cast inside AsPair keeps null.
  return AsPair(FHashTable->Detach(&Sought, Occurrence));
}

TStringCombo* TStringTable::Search(const std::string& S, std::int32_t Occurrence) {
  TStringCombo Sought(S, nullptr);
  return AsPair(FHashTable->Search(&Sought, Occurrence));
}

void TStringTable::Clear() { FHashTable->Clear(); }

void TStringTable::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  FHashTable->ForEachCallProc(Proc, CallBackData);
}

void TStringTable::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  FHashTable->ForEachCallMethod(Method, CallBackData);
}

void TStringTable::SetHashTable(std::unique_ptr<THashTable> ATable) {
  // Checked before the move, so the old table survives a refusal. AsPair's unchecked cast depends
  // on this test.
  if (ATable == nullptr || ATable->GetElementClass() == nullptr ||
      !ATable->GetElementClass()->InheritsFrom(ClassOf<TStringCombo>()))
    RaiseInvalidCast();
  FHashTable = std::move(ATable);
}

std::int32_t StringHashFunc(TObject* Obj, std::int32_t TableSize) {
  return StringHash(ObjectAs<TStringCombo>(Obj).GetString(), TableSize);
}

void InitStrTable() { RegisterHashFunction("StringHashFunc", StringHashFunc); }

}  // namespace quillet
