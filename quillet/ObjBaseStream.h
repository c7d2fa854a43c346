#pragma once
// The payload parts shared by every container, the building blocks of the
// payloads of the library's containers and of containers outside it.
//
//   container part        string  the element class's name
//                         string  the compare function's registered name
//   node-container part   container part
//                         integer n, the number of objects
//                         n child records, from the first object on
//
// Reading fills a blank instance (no objects, no current node, no marker):
// the element class must be a registered streamable class and the compare
// function a registered one; ownership is on whatever it was when written.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raises EInvalidCast unless Obj is a TContainer, ECompareFuncNotRegistered
// (after the class name) when its compare function has no name. An absent
// element class is written as the empty name, which no reader accepts.
void WriteContainer(TObject* Obj, TObjectWriter& Writer);
// Raises EInvalidCast, EClassNotRegistered, ECompareFuncNotRegistered.
void ReadContainer(TObject* Obj, TObjectReader& Reader);
// Leaves the container's current position on its last object. Raises as
// WriteContainer (EInvalidCast unless a TNodeContainer) and WriteObject.
void WriteNodeContainer(TObject* Obj, TObjectWriter& Writer);
// Passes each object read to the container's own Insert, so its insertion
// rule decides the order. Raises as ReadContainer, ReadObject and Insert.
void ReadNodeContainer(TObject* Obj, TObjectReader& Reader);

}  // namespace quillet
