#include "quillet/Library.h"

#include "quillet/ObjPerst.h"
#include "quillet/ObjType.h"
#include "quillet/StrTable.h"

namespace quillet {

namespace {
bool Loaded = false;
}

void QuilletLoad() {
  if (Loaded) return;
  Loaded = true;
  InitObjType();
  InitObjPerst();
  InitStrTable();
}

void QuilletUnload() {
  if (!Loaded) return;
  Loaded = false;
  FinalObjPerst();
}

}  // namespace quillet
