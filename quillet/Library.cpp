/*
 * Runs the modules' initialisations in a fixed order, InitObjType first, and keeps one flag that
 * pairs loading with unloading.
 */
#include "quillet/Library.h"

#include "quillet/ObjArrayStream.h"
#include "quillet/ObjBTreeStream.h"
#include "quillet/ObjBucktStream.h"
#include "quillet/ObjCmpStream.h"
#include "quillet/ObjHashStream.h"
#include "quillet/ObjListStream.h"
#include "quillet/ObjPerst.h"
#include "quillet/ObjStackStream.h"
#include "quillet/ObjType.h"
#include "quillet/StrTable.h"

namespace quillet {

namespace {
bool Loaded = false;
}

void QuilletLoad() {
  if (Loaded) return;
  // Set before the calls, so a load requested from inside one of them returns at once.
  Loaded = true;
  InitObjType();
  // The registrations, unit by unit.
  InitObjBucktStream();
  InitObjListStream();
  InitObjCmpStream();
  InitObjPerst();
  InitObjStackStream();
  InitObjArrayStream();
  InitObjHashStream();
  InitStrTable();
  InitStrTableStream();
  InitObjBTreeStream();
  InitObjQueueStream();
}

void QuilletUnload() {
  if (!Loaded) return;
  // Cleared so that a later load runs the initialisations again.
  Loaded = false;
  FinalObjPerst();
}

}  // namespace quillet
