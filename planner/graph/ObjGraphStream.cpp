/*
 * Gives quillet's object persistence a reader and a writer for each graph class and registers them
 * by class. A pair must handle the same items in the same order, because the reader takes them as
 * they come. Records nest: a graph hands its node list and matrix to the writer as child objects,
 * and a node does the same with its Data.
 */
#include "planner/graph/ObjGraphStream.h"

#include "planner/graph/ObjGraph.h"
#include "quillet/ObjArray.h"
#include "quillet/ObjListStream.h"

namespace varnak {

using quillet::ClassOf;
using quillet::ObjectAs;
using quillet::TObject;
using quillet::TObjectReader;
using quillet::TObjectWriter;

void WriteGraphNode(TObject* Obj, TObjectWriter& Writer) {
  const TGraphNode& Node = ObjectAs<TGraphNode>(Obj);
  if (Node.Data == nullptr) throw quillet::EWriteError("Cannot write a TGraphNode without Data");
  Writer.WriteChildObject(Node.Data);
}

void ReadGraphNode(TObject* Obj, TObjectReader& Reader) {
  TGraphNode& Node = ObjectAs<TGraphNode>(Obj);
  // The node holds Data as a raw pointer, so release passes ownership to it.
  Node.Data = Reader.ReadChildObject().release();
}

void WriteMathGraph(TObject* Obj, TObjectWriter& Writer) {
  TMathGraph& Graph = ObjectAs<TMathGraph>(Obj);
  Writer.WriteChildObject(Graph.Nodes.get());
  // Built anew at each write so that the record matches the present edges; writing therefore
  // changes Graph.Matrix.
  Graph.BuildMatrix();
  Writer.WriteChildObject(Graph.Matrix.get());
}

void ReadMathGraph(TObject* Obj, TObjectReader& Reader) {
  TMathGraph& Graph = ObjectAs<TMathGraph>(Obj);
  // Held in a local until the element class is checked, so a wrong list leaves the graph as it
  // was.
  std::unique_ptr<TNodeList> Nodes = Reader.ReadChildObjectAs<TNodeList>();
  // The search takes every node of the list for a TGraphNode.
  if (!Nodes->GetElementClass()->InheritsFrom(ClassOf<TGraphNode>())) quillet::RaiseInvalidCast();
  Graph.Nodes = std::move(Nodes);
  Graph.Matrix = Reader.ReadChildObjectAs<quillet::TArray>();
  // Runs last because the edges are made from the matrix and join the nodes just stored.
  Graph.EdgesFromMatrix();
}

void WriteIntegerObj(TObject* Obj, TObjectWriter& Writer) {
  Writer.WriteFloat(ObjectAs<TInteger>(Obj).Value.ToExtended());
}

void ReadIntegerObj(TObject* Obj, TObjectReader& Reader) {
  ObjectAs<TInteger>(Obj).Value = Real(Reader.ReadFloat());
}

void WriteStringObj(TObject* Obj, TObjectWriter& Writer) { Writer.WriteStr(ObjectAs<TStringObj>(Obj).Text); }

void ReadStringObj(TObject* Obj, TObjectReader& Reader) { ObjectAs<TStringObj>(Obj).Text = Reader.ReadStr(); }

void InitObjGraph() {
  using quillet::RegisterStreamable;
  RegisterStreamable(ClassOf<TGraphNode>(), {ReadGraphNode}, {WriteGraphNode});
  RegisterStreamable(ClassOf<TMathGraph>(), {ReadMathGraph}, {WriteMathGraph});
  RegisterStreamable(ClassOf<TInteger>(), {ReadIntegerObj}, {WriteIntegerObj});
  // This class brings its own factory, which makes a bare list for ReadList to fill.
  RegisterStreamable(ClassOf<TNodeList>(), {quillet::ReadList}, {quillet::WriteList},
                     []() -> TObject* { return new TNodeList(nullptr, nullptr); });
  RegisterStreamable(ClassOf<TStringObj>(), {ReadStringObj}, {WriteStringObj});
  quillet::RegisterCompareFunction("CompareArray", CompareArray);
  quillet::RegisterCompareFunction("CompareInteger", CompareIntegerObj);
  quillet::RegisterCompareFunction("CompareNodes", CompareNodes);
}

}  // namespace varnak
