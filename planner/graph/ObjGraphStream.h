#pragma once
// Stream payloads of the graph classes and their registration with the
// object persistence of quillet. Each payload follows the record header of
// quillet/ObjPerst.h:
//
//   TGraphNode   Data as a child record
//   TMathGraph   Nodes as a child record, then the cost matrix that
//                BuildMatrix makes as a child record (a TArray of rows)
//   TInteger     Value as a float value (05 and the ten extended bytes)
//   TNodeList    the list payload of quillet/ObjListStream.h
//   TStringObj   Text as a short string (length byte, at most 255
//                characters: a longer text is cut)
//
// Edges, distances, predecessor edges, outgoing lists and edge subclasses
// are not written: a graph read back gets plain edges from its matrix, and
// its nodes their outgoing lists at the next search.

#include "quillet/ObjPerst.h"

namespace varnak {

// Each raises EInvalidCast when Obj is not of its class; reading, also
// when a child record is not of the class it must be (a TNodeList of
// TGraphNodes, a TArray).
// A node without Data is refused with EWriteError.
void WriteGraphNode(quillet::TObject* Obj, quillet::TObjectWriter& Writer);
void ReadGraphNode(quillet::TObject* Obj, quillet::TObjectReader& Reader);
// Writing builds the matrix (TMathGraph::BuildMatrix, which refuses a
// graph without nodes with EInvalidArrayCapacity).
void WriteMathGraph(quillet::TObject* Obj, quillet::TObjectWriter& Writer);
void ReadMathGraph(quillet::TObject* Obj, quillet::TObjectReader& Reader);
// Reading raises EOverflow for a value outside the range of a Real.
void WriteIntegerObj(quillet::TObject* Obj, quillet::TObjectWriter& Writer);
void ReadIntegerObj(quillet::TObject* Obj, quillet::TObjectReader& Reader);
void WriteStringObj(quillet::TObject* Obj, quillet::TObjectWriter& Writer);
void ReadStringObj(quillet::TObject* Obj, quillet::TObjectReader& Reader);

// Registers TGraphNode, TMathGraph, TInteger, TNodeList and TStringObj,
// then the compare functions "CompareArray", "CompareInteger"
// (CompareIntegerObj) and "CompareNodes". Run once, after QuilletLoad;
// a second run raises the duplicate-registration errors.
void InitObjGraph();

}  // namespace varnak
