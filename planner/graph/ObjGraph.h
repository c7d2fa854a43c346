#pragma once
// The general directed graph on which the route search is built: boxed
// values, nodes and edges with the two search hooks, the typed pointer
// lists, the node list and the graph with its shortest-path search.
//
// Ownership:
//   - A graph owns its node list, and the node list owns the nodes (clearing
//     it frees them).
//   - A graph owns the edges listed in its `Edges`: `Clear`, `ClearEdges`
//     and destroying the graph free them (an edge listed twice is freed
//     once). Edge lists themselves own nothing, so `Edges->Clear()` alone
//     would leak the edges: builders empty a graph with `TMathGraph::Clear`.
//   - A node owns its outgoing edge list and its `Data` (the node frees
//     `Data`; pass an object nobody else frees).
//   - The path that `ShortestPath` returns and the cost matrix belong to the
//     graph.
// Invariants that builders keep (nodes go in with `Nodes->InsertAtTail`,
// edges with `Edges->Add`; that order is the order of the search's
// tie-breaks):
//   - every edge in `Edges` joins two nodes that are in `Nodes`;
//   - a node is in one graph's `Nodes`, once;
//   - a node leaves `Nodes` only together with every edge touching it.
// Hooks (`UpdateCost`, `Improved`) may change costs and their own state but
// not the search's labels (`Distance`, `PredEdge`) nor the graph.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Real48.h"
#include "platform/TList.h"
#include "quillet/ObjList.h"

namespace quillet {
class TArray;
}

namespace varnak {

using quillet::Exception;
using quillet::Real;

// Distance of a node the search found no path to, and the initial bound.
inline constexpr Real UnreachedDistance = Real::FromBytes({0x91, 0x00, 0x00, 0x00, 0x50, 0x43});  // 100000

class TEdgeList;
class TGraphEdge;

// Raised by the search when negative costs made its predecessor edges form
// a cycle.
QUILLET_EXCEPTION(ENegativeCycle, Exception)

// A boxed number; despite its name it holds a Real.
class TInteger : public quillet::TObject {
  QUILLET_CLASS(TInteger, quillet::TObject)

public:
  explicit TInteger(std::int32_t AValue = 0);

  Real Value;
};

class TStringObj : public quillet::TObject {
  QUILLET_CLASS(TStringObj, quillet::TObject)

public:
  explicit TStringObj(std::string AText = {}) : Text(std::move(AText)) {}

  std::string Text;
};

class TGraphNode : public quillet::TObject {
  QUILLET_CLASS(TGraphNode, quillet::TObject)

public:
  // Takes ownership of AData (may be null).
  explicit TGraphNode(quillet::TObject* AData = nullptr);
  ~TGraphNode() override;

  // Called by the search right after it lowered Distance through an edge
  // that leaves FromNode and costs EdgeCost. Does nothing here.
  virtual void Improved(TGraphNode* FromNode, Real EdgeCost);

  quillet::TObject* Data;
  // Through which edge the last search reached this node best; null for the
  // source and for unreached nodes. Not owned.
  TGraphEdge* PredEdge = nullptr;
  // Outgoing edges, rebuilt by `AttachEdges`; stale between searches.
  std::unique_ptr<TEdgeList> Edges;
  Real Distance;

private:
  friend class TMathGraph;
  // This node's 0-based position in the graph's Nodes during a search.
  std::int32_t FSearchPosition = -1;
};

class TGraphEdge : public quillet::TObject {
  QUILLET_CLASS(TGraphEdge, quillet::TObject)

public:
  // Cost 1. Both nodes are referenced, not owned.
  // REQUIRES: AFromNode and AToNode present; raises EInvalidObjectType.
  TGraphEdge(TGraphNode* AFromNode, TGraphNode* AToNode);

  virtual Real GetCost() const { return Cost; }
  // Called by the search on every outgoing edge of ANode when it expands
  // ANode, before any of them is relaxed; an override sets Cost for the
  // state ANode has reached. Does nothing here.
  virtual void UpdateCost(TGraphNode* ANode);

  TGraphNode* FromNode;
  TGraphNode* ToNode;
  Real Cost;
};

// A pointer list (positions from 0) that accepts instances of one class
// only. It owns nothing: clearing it only forgets the pointers.
class TTypedList : public quillet::TList {
  QUILLET_CLASS(TTypedList, quillet::TList)

public:
  explicit TTypedList(quillet::TClassRef AItemClass) noexcept : ItemClass(AItemClass) {}

  // Appends Item when it is an instance of ItemClass or of a derived class;
  // anything else (null included) is ignored without an error.
  void Add(quillet::TObject* Item);

  const quillet::TClassRef ItemClass;
};

class TEdgeList : public TTypedList {
  QUILLET_CLASS(TEdgeList, TTypedList)

public:
  TEdgeList();

  // Raises EListError unless 0 <= Index < Count.
  TGraphEdge* GetEdge(int Index) const { return static_cast<TGraphEdge*>(Get(Index)); }
};

// cmpEqual when A and B are the same object, otherwise cmpGreater: list
// searches and deletes then find a node by identity.
quillet::TComparison CompareNodes(quillet::TObject* A, quillet::TObject* B);

// Both TInteger: by Value. Raises EInvalidCast for anything else.
quillet::TComparison CompareIntegerObj(quillet::TObject* A, quillet::TObject* B);
// A TInteger A: CompareIntegerObj(A, B). Otherwise both TArrays (else
// EInvalidCast): the longer is the greater; of equal sizes, the first
// position whose objects differ by A's compare function decides
// (ECompareFuncNotRegistered when A has none); cmpEqual when none does.
quillet::TComparison CompareArray(quillet::TObject* A, quillet::TObject* B);

class TNodeList : public quillet::TUnorderedList {
  QUILLET_CLASS(TNodeList, quillet::TUnorderedList)

public:
  using TUnorderedList::TUnorderedList;

  // 1-based position of Node (by identity), or 0 when it is not in the
  // list. Moves the current position.
  std::int32_t IndexOfNode(const TGraphNode* Node);
};

class TMathGraph : public quillet::TObject {
  QUILLET_CLASS(TMathGraph, quillet::TObject)

public:
  // Empty: Nodes with element class TGraphNode and CompareNodes, no edges,
  // no matrix.
  TMathGraph();
  ~TMathGraph() override;

  // Clear, ClearEdges, AttachEdges and ShortestPath walk Nodes and leave
  // its current position on the last node.

  // Empties the graph for a reload: frees every edge (ClearEdges), then
  // every node (Clear on Nodes).
  void Clear();
  // Frees every edge listed in Edges and forgets it everywhere it is
  // referenced: Edges, the nodes' outgoing lists and PredEdge, the last
  // path. The nodes stay.
  void ClearEdges();

  // Empties every node's outgoing list, then appends each edge of Edges, in
  // order, to its FromNode's list.
  void AttachEdges();

  // A cheapest chain of edges from Source to Target, found on a binary heap
  // in O((V + E) log V) plus the hooks' work; from the target back:
  // element 0 enters Target, the last element leaves Source; empty when
  // Target is unreached or equals Source. Afterwards every node holds the
  // search's Distance (UnreachedDistance when unreached) and PredEdge.
  // Nodes are expanded in order of least Distance, equal distances in
  // Nodes order; a node is expanded only while its Distance is below the
  // bound, the target's current Distance; an equal sum never replaces a
  // label. The list belongs to the graph and stays valid until the next
  // search, Clear or ClearEdges.
  // A graph without nodes returns an empty path whatever the arguments.
  // REQUIRES: otherwise Source and Target are in Nodes; raises
  // ENodeNotFound before anything changes.
  // Raises ENegativeCycle when negative costs close a cycle of predecessor
  // edges (there is then no path to return). An exception from a hook
  // leaves the search at once with the labels partly updated.
  TEdgeList& ShortestPath(TGraphNode* Source, TGraphNode* Target);

  // Rebuilds Matrix from Nodes and Edges: n rows of n TInteger cells, cell
  // (i, j) the cost of the edge from the i-th to the j-th node, 0 for none;
  // a later edge between the same nodes overwrites an earlier one. Raises
  // EInvalidArrayCapacity for a graph without nodes, EInvalidIndex for an
  // edge whose node is not in Nodes; the old matrix is gone either way.
  void BuildMatrix();
  // Rebuilds Edges from Matrix: frees the edges there were (ClearEdges),
  // then one plain TGraphEdge per nonzero cell, in row-major order, with the
  // cell's cost. Raises EInvalidIndex for a matrix larger than Nodes and
  // EInvalidCast for a matrix that is not rows of TInteger cells or nodes
  // that are not TGraphNodes; the edges made until then stay in Edges.
  void EdgesFromMatrix();

  std::unique_ptr<TNodeList> Nodes;
  // All edges in insertion order; see the ownership notes at the top.
  std::unique_ptr<TEdgeList> Edges;
  // Cost matrix, built only when the graph is written; null until then.
  // Owned: replacing it or destroying the graph frees it with its rows.
  std::unique_ptr<quillet::TArray> Matrix;

private:
  struct TSearch;  // the labels' queue and bound during one search

  // Nodes in list order, each told its position.
  std::vector<TGraphNode*> NumberNodes();
  static bool IsNumbered(const std::vector<TGraphNode*>& Order, const TGraphNode* Node) noexcept;
  void Expand(TSearch& Search, TGraphNode* Node);
  // Target's predecessor chain into FPath; raises ENegativeCycle, leaving
  // FPath empty, when it is longer than NodeCount - 1 edges.
  void FillPath(TGraphNode* Target, std::size_t NodeCount);

  std::unique_ptr<TEdgeList> FPath;
};

}  // namespace varnak
