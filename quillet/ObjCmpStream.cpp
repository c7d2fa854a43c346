/*
 * Enters the constant compare functions in the compare-function registry; calling it again while
 * they are registered raises at the first name.
 */
#include "quillet/ObjCmpStream.h"

#include "quillet/ObjCmp.h"
#include "quillet/ObjPerst.h"

namespace quillet {

void InitObjCmpStream() {
  RegisterCompareFunction("CompareEqual", CompareEqual);
  RegisterCompareFunction("CompareLess", CompareLess);
  RegisterCompareFunction("CompareGreater", CompareGreater);
}

}  // namespace quillet
