/*
 * Tests the graph model, its typed lists, its ownership of nodes and edges, and the labels and
 * path that a search leaves behind. Most tests draw a small graph from text, search it and turn
 * the result back into text, so that an expectation reads like the drawing. The lifetime tests use
 * counted classes instead and compare the live instances with the number that should remain. The
 * last tests override the hooks that a search calls and check which calls come and in what order.
 * Objects added to a graph belong to it, so the pointers that the helpers keep end with Clear or
 * with the graph.
 */
#include "planner/graph/ObjGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <sstream>
#include <tuple>

#include "quillet/ObjArray.h"
#include "quillet/ObjType.h"
#include "tests/planner/graph/TraceGraph.h"

namespace varnak {
namespace {

using quillet::TObject;

// Counts live instances, so that a leak or a double free fails the test.
struct TLiveCount {
  // One total for all the counted classes, since they share this base. It is not reset between
  // tests, so each test that creates counted objects has to bring it back to 0 or the next one
  // starts off by the difference.
  static inline int Live = 0;
  TLiveCount() { ++Live; }
  ~TLiveCount() { --Live; }
  // A generated copy constructor would not raise Live, while the copy's destructor would still
  // lower it.
  TLiveCount(const TLiveCount&) = delete;
  TLiveCount& operator=(const TLiveCount&) = delete;
};

class TCountedData : public TObject, TLiveCount {
  QUILLET_CLASS(TCountedData, TObject)
};
class TCountedNode : public TGraphNode, TLiveCount {
  QUILLET_CLASS(TCountedNode, TGraphNode)

public:
  // Each counted node brings its own counted Data, so it adds two to Live.
  TCountedNode() : TGraphNode(new TCountedData) {}
};
class TCountedEdge : public TGraphEdge, TLiveCount {
  QUILLET_CLASS(TCountedEdge, TGraphEdge)

public:
  using TGraphEdge::TGraphEdge;
};
QUILLET_DEFINE_CLASS(TCountedData)
QUILLET_DEFINE_CLASS(TCountedNode)
QUILLET_DEFINE_CLASS(TCountedEdge)

// A graph drawn as text: nodes named in Nodes order ("A B C"), edges as
// "A>B" (cost 1) or "A>B:2.5", in Edges order. Node names live in the
// nodes' Data.
struct TDrawing {
  // Adds to what is already drawn, so a second call with no node names can add edges between
  // existing nodes. An edge that names an undrawn node throws std::out_of_range from Node.at.
  void Draw(const std::string& NodeNames, const std::string& EdgeTexts) {
    std::istringstream Names(NodeNames);
    for (std::string Name; Names >> Name;) {
      Node[Name] = new TGraphNode(new TStringObj(Name));
      Graph.Nodes->InsertAtTail(Node[Name]);
    }
    std::istringstream Edges(EdgeTexts);
    for (std::string Text; Edges >> Text;) {
      // For "A>B:2.5" Arrow is 1 and Colon is 3, so the end node is the one character from
      // position 2. Without a colon, Colon is npos and the computed length is huge, which substr
      // cuts off at the end of the text.
      const auto Arrow = Text.find('>'), Colon = Text.find(':');
      auto* Edge =
          new TGraphEdge(Node.at(Text.substr(0, Arrow)), Node.at(Text.substr(Arrow + 1, Colon - Arrow - 1)));
      // An edge without a number keeps the cost of 1 that its constructor sets.
      if (Colon != std::string::npos) Edge->Cost = Real(std::stold(Text.substr(Colon + 1)));
      Graph.Edges->Add(Edge);
    }
  }

  // The cast is unchecked: Data must be a TStringObj, as Draw makes it. A node created without
  // Data cannot be named.
  static std::string NameOf(const TGraphNode* Node) { return static_cast<TStringObj*>(Node->Data)->Text; }
  static std::string NameOf(const TGraphEdge* Edge) {
    return NameOf(Edge->FromNode) + ">" + NameOf(Edge->ToNode);
  }

  // Keeps the order of the list, so a path reads from the target back: "E>D A>E" is the way A, E,
  // D.
  static std::string ListText(const TEdgeList& List) {
    std::string Text;
    for (int Index = 0; Index < List.Count(); ++Index) {
      if (Index) Text += ' ';
      Text += NameOf(List.GetEdge(Index));
    }
    return Text;
  }

  // Every node's label in Nodes order: "A=0 B=1/A>B C=100000".
  std::string LabelText() {
    std::ostringstream Text;
    // Walks with the list's own cursor, so a call moves the current position of Graph.Nodes.
    for (bool More = Graph.Nodes->GotoFirst(); More; More = Graph.Nodes->GotoNext()) {
      const auto* Each = static_cast<TGraphNode*>(Graph.Nodes->GetCurrentObj());
      // The stream is still at position 0 for the first label, which therefore gets no space
      // before it. Default formatting shows six significant digits, just enough for 100000 and
      // 99999.5.
      Text << (Text.tellp() > 0 ? " " : "") << NameOf(Each) << "="
           << static_cast<double>(Each->Distance.ToExtended());
      if (Each->PredEdge != nullptr) Text << "/" << NameOf(Each->PredEdge);
    }
    return Text.str();
  }

  TMathGraph Graph;
  // Borrowed pointers for lookup by name; the graph frees the nodes. Indexing with an unknown name
  // inserts a null pointer, while at() throws.
  std::map<std::string, TGraphNode*> Node;
};

class GraphTest : public ::testing::Test, public TDrawing {};

// --- the model ---

TEST(GraphModelTest, NewObjectsStartAsDescribed) {
  TGraphNode From, To;
  EXPECT_EQ(From.Distance, Real());
  EXPECT_EQ(From.PredEdge, nullptr);
  EXPECT_EQ(From.Data, nullptr);
  EXPECT_EQ(From.Edges->Count(), 0);
  const TGraphEdge Edge(&From, &To);
  EXPECT_EQ(Edge.Cost, Real(1.0L));
  EXPECT_EQ(Edge.GetCost(), Real(1.0L));
  // Written as a subtraction because 2147483648 does not fit an int, so its negated literal would
  // have a wider type.
  EXPECT_EQ(TInteger(-2147483647 - 1).Value.ToExtended(), -2147483648.0L);
  EXPECT_EQ(TStringObj("Velmont").Text, "Velmont");
  EXPECT_EQ(UnreachedDistance, Real(100000.0L));
  TMathGraph Graph;
  EXPECT_EQ(Graph.Nodes->GetSize(), 0);
  EXPECT_EQ(Graph.Nodes->GetElementClass(), quillet::ClassOf<TGraphNode>());
  EXPECT_EQ(Graph.Edges->Count(), 0);
  EXPECT_EQ(Graph.Matrix, nullptr);
}

TEST(GraphModelTest, EdgeNeedsTwoNodes) {
  TGraphNode Node;
  EXPECT_THROW(TGraphEdge(&Node, nullptr), quillet::EInvalidObjectType);
  EXPECT_THROW(TGraphEdge(nullptr, &Node), quillet::EInvalidObjectType);
}

TEST(GraphModelTest, CompareNodesIsIdentity) {
  TGraphNode A, B;
  EXPECT_EQ(CompareNodes(&A, &A), quillet::cmpEqual);
  // Two different nodes compare as greater in both directions, so the result can tell equal from
  // unequal but cannot sort.
  EXPECT_EQ(CompareNodes(&A, &B), quillet::cmpGreater);
  EXPECT_EQ(CompareNodes(&B, &A), quillet::cmpGreater);
}

TEST(GraphModelTest, TypedListsTakeOnlyTheirClass) {
  TGraphNode From, To;
  TGraphEdge Edge(&From, &To);
  TCountedEdge Derived(&From, &To);
  TStringObj Text("not an edge");
  struct {
    TObject* Item;
    bool Taken;
  } const Cases[] = {{&Edge, true}, {&Derived, true}, {&Text, false}, {&From, false}, {nullptr, false}};
  TEdgeList Edges;
  // Counts the items taken so far, which is also the index at which the next accepted item must
  // appear.
  int Expected = 0;
  for (const auto& Case : Cases) {
    // A refused item is skipped without an exception and leaves the list as it was, unlike
    // InsertAtTail on the node list, which throws. A derived edge is taken; null is not.
    Edges.Add(Case.Item);
    if (Case.Taken) {
      EXPECT_EQ(Edges.Get(Expected++), Case.Item);
    }
    EXPECT_EQ(Edges.Count(), Expected);
  }
  TTypedList Texts(quillet::ClassOf<TStringObj>());
  Texts.Add(&Edge);
  Texts.Add(&Text);
  ASSERT_EQ(Texts.Count(), 1);
  EXPECT_EQ(Texts.Get(0), &Text);
}

TEST(GraphModelTest, NodeListRefusesOtherObjects) {
  TMathGraph Graph;
  TStringObj Text("not a node");
  EXPECT_THROW(Graph.Nodes->InsertAtTail(&Text), quillet::EInvalidObjectType);
  EXPECT_EQ(Graph.Nodes->GetSize(), 0);
}

TEST_F(GraphTest, IndexOfNodeFindsByIdentity) {
  Draw("A B C", "");
  TGraphNode Stranger;
  // Positions count from 1, and 0 means not found. Looking up B right after C, the last node,
  // shows that each lookup starts from the front again.
  EXPECT_EQ(Graph.Nodes->IndexOfNode(Node["A"]), 1);
  EXPECT_EQ(Graph.Nodes->IndexOfNode(&Stranger), 0);
  EXPECT_EQ(Graph.Nodes->IndexOfNode(Node["C"]), 3);
  EXPECT_EQ(Graph.Nodes->IndexOfNode(Node["B"]), 2);
  // A successful lookup leaves the cursor of the list on the node it found.
  EXPECT_EQ(Graph.Nodes->GetCurrentObj(), Node["B"]);
}

TEST_F(GraphTest, AttachEdgesListsOutgoingEdgesInGraphOrder) {
  Draw("A B C", "B>C A>B A>C C>A A>A");
  // The lists of A, B and C, separated by bars. Each follows the order of Graph.Edges, and the
  // loop A>A appears once, in the list of its start node.
  const auto Outgoing = [&] {
    return ListText(*Node["A"]->Edges) + "|" + ListText(*Node["B"]->Edges) + "|" +
           ListText(*Node["C"]->Edges);
  };
  Graph.AttachEdges();
  EXPECT_EQ(Outgoing(), "A>B A>C A>A|B>C|C>A");
  // A second call has to rebuild the lists; appending to the old ones would show every edge twice.
  Graph.AttachEdges();
  EXPECT_EQ(Outgoing(), "A>B A>C A>A|B>C|C>A");
  Draw("", "C>B");  // the lists are stale until the next AttachEdges
  EXPECT_EQ(Outgoing(), "A>B A>C A>A|B>C|C>A");
  Graph.AttachEdges();
  EXPECT_EQ(Outgoing(), "A>B A>C A>A|B>C|C>A C>B");
}

// A search works on the graph as it is then: whatever changed since the
// last search, in the edges or in the lists, counts.
TEST(GraphSearchTest, SeesEveryChangeSinceTheLastSearch) {
  // Each change is made between two searches from A to C on the edges A>B, B>C and A>C:5, which
  // have indexes 0, 1 and 2. Unchanged, C gets 1 + 1 = 2 through B, which beats the direct 5. No
  // case calls AttachEdges, so the second search itself has to bring the lists up to date.
  const struct {
    const char* Change;
    std::function<void(TDrawing&)> Make;
    std::string Labels, Lists;  // after the second search; lists of A and B
  } Cases[] = {
      {"none", [](TDrawing&) {}, "A=0 B=1/A>B C=2/B>C", "A>B A>C|B>C"},
      {"an edge's end node", [](TDrawing& T) { T.Graph.Edges->GetEdge(0)->ToNode = T.Node["C"]; },
       "A=0 B=100000 C=1/A>C", "A>C A>C|B>C"},
      {"an edge's start node", [](TDrawing& T) { T.Graph.Edges->GetEdge(2)->FromNode = T.Node["B"]; },
       "A=0 B=1/A>B C=2/B>C", "A>B|B>C B>C"},
      {"an edge remade at the address of the one it replaces",
       [](TDrawing& T) {
         // What a new edge that the allocator puts where a freed one was
         // looks like to the graph: the same pointer in Edges, other ends.
         TGraphEdge* Edge = T.Graph.Edges->GetEdge(0);
         // Ends the old edge without releasing its memory, so the graph can still delete the
         // pointer later. Draw made a plain TGraphEdge, so the new one fits the same storage.
         Edge->~TGraphEdge();
         // The new edge costs 1, so C is reached at 1 over it instead of at 5 over edge 2, and
         // nothing leads to B any more.
         new (Edge) TGraphEdge(T.Node["A"], T.Node["C"]);
       },
       "A=0 B=100000 C=1/A>C", "A>C A>C|B>C"},
      {"an edge added", [](TDrawing& T) { T.Draw("", "A>C:0.5"); }, "A=0 B=1/A>B C=0.5/A>C",
       "A>B A>C A>C|B>C"},
      {"a list emptied", [](TDrawing& T) { T.Node["A"]->Edges->Clear(); }, "A=0 B=1/A>B C=2/B>C",
       "A>B A>C|B>C"},
      {"a list replaced", [](TDrawing& T) { T.Node["A"]->Edges = std::make_unique<TEdgeList>(); },
       "A=0 B=1/A>B C=2/B>C", "A>B A>C|B>C"},
      {"an edge listed again", [](TDrawing& T) { T.Node["B"]->Edges->Add(T.Graph.Edges->GetEdge(0)); },
       "A=0 B=1/A>B C=2/B>C", "A>B A>C|B>C"},
      {"two nodes' lists swapped", [](TDrawing& T) { std::swap(T.Node["A"]->Edges, T.Node["B"]->Edges); },
       "A=0 B=1/A>B C=2/B>C", "A>B A>C|B>C"},
      {"a list remade at the address of the one it replaces",
       [](TDrawing& T) {
         // The unique_ptr keeps this address throughout, so a live list must stand there again
         // before anything uses or frees it.
         TEdgeList* List = T.Node["A"]->Edges.get();
         List->~TEdgeList();
         new (List) TEdgeList();
       },
       "A=0 B=1/A>B C=2/B>C", "A>B A>C|B>C"},
      {"the edges listed in another order",
       [](TDrawing& T) {
         // Holds the same three edges as the old list, which the assignment below destroys; the
         // edges themselves have to survive that. A>C now comes before A>B, and the list of A has
         // to follow.
         auto Reordered = std::make_unique<TEdgeList>();
         for (const int Index : {2, 0, 1}) Reordered->Add(T.Graph.Edges->GetEdge(Index));
         T.Graph.Edges = std::move(Reordered);
       },
       "A=0 B=1/A>B C=2/B>C", "A>C A>B|B>C"},
  };
  for (const auto& Case : Cases) {
    // A new drawing for each case, so that no change carries over into the next.
    TDrawing Fresh;
    Fresh.Draw("A B C", "A>B B>C A>C:5");
    Fresh.Graph.ShortestPath(Fresh.Node["A"], Fresh.Node["C"]);
    Case.Make(Fresh);
    Fresh.Graph.ShortestPath(Fresh.Node["A"], Fresh.Node["C"]);
    EXPECT_EQ(Fresh.LabelText(), Case.Labels) << Case.Change;
    EXPECT_EQ(TDrawing::ListText(*Fresh.Node["A"]->Edges) + "|" + TDrawing::ListText(*Fresh.Node["B"]->Edges),
              Case.Lists)
        << Case.Change;
  }
}

TEST_F(GraphTest, AttachEdgesAppendsToAStartNodeOutsideTheGraph) {
  // Breaks the graph's invariants, but the lists still follow Edges: the
  // outside node's list is never emptied, only appended to.
  Draw("A B", "A>B");
  TGraphNode Outside(new TStringObj("X"));
  Graph.Edges->Add(new TGraphEdge(&Outside, Node["B"]));
  Graph.Edges->Add(new TGraphEdge(Node["B"], Node["A"]));
  Graph.AttachEdges();
  Graph.AttachEdges();
  EXPECT_EQ(ListText(*Node["A"]->Edges) + "|" + ListText(*Node["B"]->Edges) + "|" + ListText(*Outside.Edges),
            "A>B|B>A|X>B X>B");
  Graph.Clear();  // frees the edge from X before X goes
}

// --- ownership ---

struct TCountedGraph {
  // Three counted nodes with Data and four counted edges, one listed twice.
  TCountedGraph() {
    // A reference to the array element, so that the assignment fills Nodes itself.
    for (auto*& Each : Nodes) {
      Each = new TCountedNode;
      Graph->Nodes->InsertAtTail(Each);
    }
    for (auto [From, To] : {std::pair{0, 1}, {1, 2}, {2, 0}, {0, 2}})
      Graph->Edges->Add(new TCountedEdge(Nodes[From], Nodes[To]));
    // Gives five entries for four edges. Freeing once per entry would destroy this edge twice.
    Graph->Edges->Add(Graph->Edges->GetEdge(0));
  }
  std::unique_ptr<TMathGraph> Graph = std::make_unique<TMathGraph>();
  TCountedNode* Nodes[3];
};

TEST(GraphLifetimeTest, DestroyingTheGraphFreesNodesEdgesDataAndMatrix) {
  {
    TCountedGraph Counted;
    // Leaves predecessor edges, outgoing lists and a path behind, so that the graph is destroyed
    // while several places refer to the same edges.
    Counted.Graph->ShortestPath(Counted.Nodes[0], Counted.Nodes[2]);
    Counted.Graph->Matrix =
        std::make_unique<quillet::TArray>(quillet::ClassOf<TCountedData>(), nullptr, 1, 0);
    Counted.Graph->Matrix->Insert(new TCountedData);
    // Three nodes, their three Data objects, four edges and the one object in the matrix. The list
    // entry that repeats an edge adds nothing.
    EXPECT_EQ(TLiveCount::Live, 3 + 3 + 4 + 1);
  }
  EXPECT_EQ(TLiveCount::Live, 0);
}

TEST(GraphLifetimeTest, ClearFreesEverythingAndTheGraphCanBeRefilled) {
  TCountedGraph Counted;
  TMathGraph& Graph = *Counted.Graph;
  const TEdgeList& Path = Graph.ShortestPath(Counted.Nodes[0], Counted.Nodes[2]);
  // The direct edge from node 0 to node 2 costs 1 and beats the way through node 1, which costs 2.
  EXPECT_EQ(Path.Count(), 1);
  Graph.Clear();
  EXPECT_EQ(TLiveCount::Live, 0);
  EXPECT_EQ(Graph.Nodes->GetSize(), 0);
  EXPECT_EQ(Graph.Edges->Count(), 0);
  // Path refers to the list that the graph keeps, so it can still be read after Clear and is
  // empty, holding no freed edges.
  EXPECT_EQ(Path.Count(), 0);
  auto* A = new TCountedNode;
  auto* B = new TCountedNode;
  Graph.Nodes->InsertAtTail(A);
  Graph.Nodes->InsertAtTail(B);
  Graph.Edges->Add(new TCountedEdge(A, B));
  EXPECT_EQ(Graph.ShortestPath(A, B).Count(), 1);
}

TEST(GraphLifetimeTest, ClearEdgesKeepsNodesAndForgetsEveryReference) {
  TCountedGraph Counted;
  TMathGraph& Graph = *Counted.Graph;
  const TEdgeList& Path = Graph.ShortestPath(Counted.Nodes[0], Counted.Nodes[2]);
  Graph.ClearEdges();
  // The nodes and their Data stay; only the four edges go.
  EXPECT_EQ(TLiveCount::Live, 3 + 3);
  EXPECT_EQ(Path.Count(), 0);
  EXPECT_EQ(Graph.Edges->Count(), 0);
  for (const TCountedNode* Each : Counted.Nodes) {
    // A predecessor edge or an outgoing list left as it was would point at a freed edge.
    EXPECT_EQ(Each->PredEdge, nullptr);
    EXPECT_EQ(Each->Edges->Count(), 0);
  }
  EXPECT_EQ(Graph.ShortestPath(Counted.Nodes[0], Counted.Nodes[2]).Count(), 0);
}

// --- the search ---

struct TSearchCase {
  // Also the source of the test's name, so two cases must still differ once everything but letters
  // and digits is dropped.
  const char* Name;
  const char* Nodes;
  const char* Edges;
  const char* Source;
  const char* Target;
  const char* Path;    // from the target back
  const char* Labels;  // every node, in Nodes order
};

// When B and C both stand at 1, the one earlier in Nodes expands first and labels D at 2; the
// other's equal sum does not replace that label. In the case of large sums, 99999.5 + 0.5 is
// exactly 100000, which is not below UnreachedDistance, so D stays unreached. In the last case C
// expands at 5 and lowers B from 2 to 5 - 4 = 1, although B was expanded before.
const TSearchCase SearchCases[] = {
    {"plain edges give the fewest hops", "A B C D E", "A>B B>C C>D A>E E>D", "A", "D", "E>D A>E",
     "A=0 B=1/A>B C=2/B>C D=2/E>D E=1/A>E"},
    {"equal cost: the node first in Nodes expands first", "A B C D", "A>B A>C B>D C>D", "A", "D", "B>D A>B",
     "A=0 B=1/A>B C=1/A>C D=2/B>D"},
    {"equal cost, other node order", "A C B D", "A>B A>C B>D C>D", "A", "D", "C>D A>C",
     "A=0 C=1/A>C B=1/A>B D=2/C>D"},
    {"a later path of equal cost does not replace", "A B C", "A>C:2 A>B B>C", "A", "C", "A>C",
     "A=0 B=1/A>B C=2/A>C"},
    {"parallel edges: the cheaper wins", "A B", "A>B:2 A>B:1.5", "A", "B", "A>B", "A=0 B=1.5/A>B"},
    {"zero costs", "A B C", "A>B:0 B>C:0 A>C:0", "A", "C", "A>C", "A=0 B=0/A>B C=0/A>C"},
    {"source is target", "A B", "A>B B>A", "A", "A", "", "A=0 B=1/A>B"},
    {"unreachable target", "A B C", "A>B C>A", "A", "C", "", "A=0 B=1/A>B C=100000"},
    {"sums of 100000 or more stay unreached", "A B C D", "A>B:100000 A>C:99999.5 C>D:0.5", "A", "D", "",
     "A=0 B=100000 C=99999.5/A>C D=100000"},
    {"target-to-source order", "A B C", "A>B B>C", "A", "C", "B>C A>B", "A=0 B=1/A>B C=2/B>C"},
    // T is first reached at 5, then at 3 through A and B (below the bound);
    // W at exactly 3, X at 5 and T itself are not expanded, so Y, V, Z stay
    // unreached.
    {"the bound stops expansion", "S A B T W X Y V Z", "S>T:5 S>A A>B B>T S>W:3 W>V S>X:5 X>Y T>Z", "S", "T",
     "B>T A>B S>A", "S=0 A=1/S>A B=2/A>B T=3/B>T W=3/S>W X=5/S>X Y=100000 V=100000 Z=100000"},
    {"negative edge into an expanded node relabels it", "A B C D", "A>B:2 A>C:5 C>B:-4 C>D:10", "A", "D",
     "C>D A>C", "A=0 B=1/C>B C=5/A>C D=15/C>D"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSearchCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const TSearchCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SearchCaseTest : public GraphTest, public ::testing::WithParamInterface<TSearchCase> {};

TEST_P(SearchCaseTest, LabelsAndPath) {
  const TSearchCase& Case = GetParam();
  Draw(Case.Nodes, Case.Edges);
  // The lookups use at(), so a misspelt node in a case throws instead of passing null to the
  // search.
  EXPECT_EQ(ListText(Graph.ShortestPath(Node.at(Case.Source), Node.at(Case.Target))), Case.Path);
  EXPECT_EQ(LabelText(), Case.Labels);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchCaseTest, ::testing::ValuesIn(SearchCases), [](const auto& Info) {
  // GoogleTest accepts only letters, digits and underscores in these names: "zero costs" becomes
  // "zerocosts".
  std::string Name;
  for (const char* Each = Info.param.Name; *Each; ++Each)
    if (std::isalnum(static_cast<unsigned char>(*Each))) Name += *Each;
  return Name;
});

TEST_F(GraphTest, ASumIsRoundedOnceFromItsExactValue) {
  // 1 + (2^-40 + 2^-60) lies just above half a unit of the last place of a
  // Real: it rounds up. Rounded to a double first, it would become the tie
  // 1 + 2^-40 and round to even, down to 1.
  Draw("S M T", "S>M M>T");
  // Edge 1 is M>T. With S>M at 1, the sum for T needs 61 significant bits, more than the 53 of a
  // double.
  Graph.Edges->GetEdge(1)->Cost = Real(std::ldexp(1.0L, -40) + std::ldexp(1.0L, -60));
  Graph.ShortestPath(Node.at("S"), Node.at("T"));
  EXPECT_EQ(Node.at("T")->Distance.ToExtended(), 1.0L + std::ldexp(1.0L, -39));
}

TEST_F(GraphTest, EmptyGraphReturnsAnEmptyPath) {
  TGraphNode Stranger;
  // An empty graph gives an empty path even for foreign or null nodes, which a graph with nodes
  // refuses with ENodeNotFound.
  EXPECT_EQ(Graph.ShortestPath(&Stranger, &Stranger).Count(), 0);
  EXPECT_EQ(Graph.ShortestPath(nullptr, nullptr).Count(), 0);
}

TEST_F(GraphTest, NodesOutsideTheGraphAreRefusedBeforeAnythingChanges) {
  Draw("A B", "A>B");
  // Sets labels that differ from those of a fresh graph, so that a refused search which had
  // already reset them would show.
  Graph.ShortestPath(Node["A"], Node["B"]);
  TGraphNode Stranger;
  for (auto [Source, Target] : {std::pair<TGraphNode*, TGraphNode*>{&Stranger, Node["B"]},
                                {Node["A"], &Stranger},
                                {nullptr, Node["B"]},
                                {Node["A"], nullptr}}) {
    EXPECT_THROW(Graph.ShortestPath(Source, Target), quillet::ENodeNotFound);
    EXPECT_EQ(LabelText(), "A=0 B=1/A>B");
  }
  EXPECT_EQ(Stranger.Distance, Real());
}

TEST_F(GraphTest, NegativeCycleRaisesInsteadOfLooping) {
  // Expanding B lowers A below 0 through B>A, after A was expanded: A's and
  // B's predecessor edges then point at each other.
  Draw("A B C", "A>B B>A:-5 B>C:10");
  // B is the target here and is not expanded, so B>A is not used and no cycle forms.
  const TEdgeList& Path = Graph.ShortestPath(Node["A"], Node["B"]);
  EXPECT_EQ(ListText(Path), "A>B");
  try {
    // Now B expands at 1: A drops to 1 - 5 = -4 and C gets 1 + 10 = 11. Walking back from C leads
    // to B, then A, then B again.
    Graph.ShortestPath(Node["A"], Node["C"]);
    ADD_FAILURE() << "no error";
  } catch (const ENegativeCycle& E) {
    EXPECT_EQ(E.Message(), "Edges of negative cost form a cycle of predecessors");
  }
  // The failed search empties the shared path but leaves its labels in place. A is not expanded
  // again at -4, or B would have dropped to -3.
  EXPECT_EQ(Path.Count(), 0);
  EXPECT_EQ(LabelText(), "A=-4/B>A B=1/A>B C=11/B>C");
}

TEST_F(GraphTest, PathBelongsToTheGraphUntilTheNextSearch) {
  Draw("A B C", "A>B B>C");
  const TEdgeList& First = Graph.ShortestPath(Node["A"], Node["C"]);
  EXPECT_EQ(ListText(First), "B>C A>B");
  const TEdgeList& Second = Graph.ShortestPath(Node["B"], Node["C"]);
  // Both names refer to one list, so First now shows the second path too. A caller that needs a
  // path after the next search has to copy it.
  EXPECT_EQ(&First, &Second);
  EXPECT_EQ(ListText(Second), "B>C");
  EXPECT_EQ(LabelText(), "A=100000 B=0 C=1/B>C");
}

// Logs its cost hook by the names of its nodes.
class TLoggedEdge : public TGraphEdge {
  QUILLET_CLASS(TLoggedEdge, TGraphEdge)

public:
  TLoggedEdge(TGraphNode* AFrom, TGraphNode* ATo, std::vector<std::string>* ALog)
      : TGraphEdge(AFrom, ATo), Log(ALog) {}
  // Records the node being expanded and the edge's end node, and leaves Cost as it was set.
  void UpdateCost(TGraphNode* ANode) override {
    Log->push_back(static_cast<TStringObj*>(ANode->Data)->Text + ">" + static_cast<TStringObj*>(ToNode->Data)->Text);
  }
  // Borrowed, and used only in UpdateCost. The log must therefore outlive the searches, but not
  // the edges.
  std::vector<std::string>* Log;
};
QUILLET_DEFINE_CLASS(TLoggedEdge)

// Every outgoing edge of an expanded node is costed, one into a node
// already expanded too; nodes that are not expanded (the target, the
// unreached) cost none of theirs.
TEST_F(GraphTest, EveryEdgeOfAnExpandedNodeIsCosted) {
  Draw("A B C D", "");
  std::vector<std::string> Log;
  for (const auto& [From, To] : {std::pair{"A", "B"}, {"B", "A"}, {"B", "C"}, {"C", "B"}, {"D", "A"}})
    Graph.Edges->Add(new TLoggedEdge(Node[From], Node[To], &Log));
  // Edge 1 is B>A. At 7 it would bring A to 8, so it cannot improve A, yet its cost hook is still
  // called.
  Graph.Edges->GetEdge(1)->Cost = Real(7.0L);
  Graph.ShortestPath(Node["A"], Node["C"]);
  EXPECT_EQ(Log, (std::vector<std::string>{"A>B", "B>A", "B>C"}));
  EXPECT_EQ(LabelText(), "A=0 B=1/A>B C=2/B>C D=100000");
}

TEST(SearchHookTest, HookCostsCountInTheSamePassAndCallsComeInOrder) {
  // Edge 0 and 3 are timed edges out of node 0, edge 2 one out of node 1;
  // edge 1 is a plain edge of cost 5. From clock 3: edge 0 costs 2, edge 3
  // costs 4, node 1 is reached at clock 5 where edge 2 waits 1.
  TGraphRecipe Recipe{3, {{0, 1, 2, 1}, {0, 2, 5, 0}, {1, 2, 0, 6}, {0, 1, 4, 1}}};
  // Declared before the graph, whose nodes and edges point to it, so that it is destroyed after
  // them.
  THookLog Log;
  TMathGraph Graph;
  const auto Nodes = BuildTraceGraph(Recipe, Graph, Log);
  Nodes[0]->Clock = 3;
  const TEdgeList& Path = Graph.ShortestPath(Nodes[0], Nodes[2]);
  const auto Improved = [](int Id, int From, long double Cost) {
    return "Improved " + std::to_string(Id) + " from " + std::to_string(From) + " cost " +
           RealText(Real(Cost));
  };
  // Both timed edges of node 0 are costed before any node is improved. Edge 3 costs 4 against the
  // 2 of edge 0 and improves nothing; edge 1 is plain and logs no cost call. Node 2 is first
  // labelled 5, then 2 + 1 = 3 through node 1.
  const THookLog Expected = {"UpdateCost 0 at 0", "UpdateCost 3 at 0", Improved(1, 0, 2),
                             Improved(2, 0, 5),   "UpdateCost 2 at 1", Improved(2, 1, 1)};
  EXPECT_EQ(Log, Expected);
  ASSERT_EQ(Path.Count(), 2);
  EXPECT_EQ(Path.GetEdge(0), Graph.Edges->GetEdge(2));
  EXPECT_EQ(Path.GetEdge(1), Graph.Edges->GetEdge(0));
  EXPECT_EQ(Nodes[2]->Distance, Real(3.0L));
  // The clock includes the start time, 3 + 2 + 1, while the distance counts only the costs.
  EXPECT_EQ(Nodes[2]->Clock, 6.0L);
  EXPECT_EQ(Graph.Edges->GetEdge(2)->Cost, Real(1.0L));
}

}  // namespace
}  // namespace varnak
