/*
 * Writes and reads the payload shared by containers: element class name, compare function name,
 * then for node containers a count and the objects. Reading restores the two names first, because
 * Insert then runs on the container they set up.
 */
#include "quillet/ObjBaseStream.h"

namespace quillet {

void WriteContainer(TObject* Obj, TObjectWriter& Writer) {
  const TContainer& Container = ObjectAs<TContainer>(Obj);
  const TClassRef Element = Container.GetElementClass();
  Writer.WriteString(Element != nullptr ? std::string(Element->ClassName()) : std::string());
  Writer.WriteString(GetCompareFuncName(Container.GetCompareFunc()));
}

void ReadContainer(TObject* Obj, TObjectReader& Reader) {
  TContainer& Container = ObjectAs<TContainer>(Obj);
  // Both names are resolved before any field changes, so an unregistered one raises with the
  // container untouched.
  const TClassRef Element = GetRegisteredClass(Reader.ReadString());
  const TCompareFunc Compare = GetCompareFunc(Reader.ReadString());
  Container.FElementClass = Element;
  Container.FCompareFunc = Compare;
  Container.FOwnership = true;
  Container.FSize = 0;
}

void WriteNodeContainer(TObject* Obj, TObjectWriter& Writer) {
  TNodeContainer& Container = ObjectAs<TNodeContainer>(Obj);
  WriteContainer(Obj, Writer);
  const std::int32_t Count = Container.GetSize();
  Writer.WriteInteger(Count);
  // Exactly Count steps: a circular list's stepping wraps around.
  Container.GotoFirst();
  for (std::int32_t K = 1; K <= Count; ++K) {
    Writer.WriteChildObject(Container.GetCurrentObj());
    // No step follows the last object, so a circular list does not wrap back to its first.
    if (K < Count) Container.GotoNext();
  }
}

void ReadNodeContainer(TObject* Obj, TObjectReader& Reader) {
  TNodeContainer& Container = ObjectAs<TNodeContainer>(Obj);
  ReadContainer(Obj, Reader);
  Reader.ReadChildObjects(Reader.ReadCount(), [&Container](TObject* Child) { Container.Insert(Child); });
}

}  // namespace quillet
