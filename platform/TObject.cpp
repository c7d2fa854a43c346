/*
 * Defines blank-instance creation and the root record, written out because TObject lacks the
 * macro's TInherited.
 */
#include "platform/TObject.h"

namespace quillet {

TObject* TClass::NewInstance() const { return FCreator ? FCreator() : nullptr; }

constinit const TClass TObject::FClassInfo("TObject", nullptr, &detail::MakeBlank<TObject>);

}  // namespace quillet
