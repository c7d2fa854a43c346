#include "platform/TObject.h"

namespace quillet {

bool TClass::InheritsFrom(TClassRef AClass) const noexcept {
  for (TClassRef C = this; C != nullptr; C = C->FParent)
    if (C == AClass) return true;
  return false;
}

TObject* TClass::NewInstance() const { return FCreator ? FCreator() : nullptr; }

TClassRef TObject::ClassInfo() noexcept {
  static const TClass Info("TObject", nullptr, &detail::MakeBlank<TObject>);
  return &Info;
}

}  // namespace quillet
