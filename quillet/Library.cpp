#include "quillet/Library.h"

#include "quillet/ObjArrayStream.h"
#include "quillet/ObjBucktStream.h"
#include "quillet/ObjCmpStream.h"
#include "quillet/ObjListStream.h"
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
  // The registrations, unit by unit.
  InitObjBucktStream();
  InitObjListStream();
  InitObjCmpStream();
  InitObjPerst();
  InitObjArrayStream();
  InitStrTable();
}

void QuilletUnload() {
  if (!Loaded) return;
  Loaded = false;
  FinalObjPerst();
}

}  // namespace quillet
