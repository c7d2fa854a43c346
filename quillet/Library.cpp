#include "quillet/Library.h"

#include "quillet/ObjType.h"

namespace quillet {

namespace {
bool Loaded = false;
}

void QuilletLoad() {
  if (Loaded) return;
  Loaded = true;
  InitObjType();
}

void QuilletUnload() {
  if (!Loaded) return;
  Loaded = false;
}

}  // namespace quillet
