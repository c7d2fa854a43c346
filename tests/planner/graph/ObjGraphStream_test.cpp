/*
 * Tests how graphs and boxed values pass through the object stream. A graph is written as its node
 * list and a matrix of edge costs, and reading rebuilds the edges from the matrix cells. The
 * fixture builds small graphs and turns their nodes, edges and matrix into short texts, so one
 * comparison covers a whole graph. The classes must be registered before the first record is
 * written or read, which the suite's set-up does.
 */
#include "planner/graph/ObjGraphStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "planner/graph/ObjGraph.h"
#include "quillet/Library.h"
#include "quillet/ObjArray.h"
#include "quillet/ObjBuckt.h"
#include "tests/ByteText.h"
#include "tests/quillet/StreamTesting.h"

namespace varnak {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers
using quillet::ClassOf;
using quillet::ObjectAs;
using quillet::TArray;
using quillet::TObject;

// A node class the graph unit does not register.
class TUnregisteredNode : public TGraphNode {
  QUILLET_CLASS(TUnregisteredNode, TGraphNode)

public:
  using TGraphNode::TGraphNode;
};

// Nodes and matrix cells are counted from 1 here, but edges from 0, as the loops in the helpers
// show.
class ObjGraphStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    quillet::QuilletLoad();
    // InitObjGraph throws when it is called a second time, and the test framework may run this
    // set-up again in the same process when tests are repeated, so the flag must outlive the call.
    static bool Registered = false;
    if (!Registered) InitObjGraph();
    Registered = true;
  }

  // Nodes named by the letters of Names, in order.
  static std::unique_ptr<TMathGraph> Graph(const std::string& Names) {
    auto Result = std::make_unique<TMathGraph>();
    for (char Name : Names) Result->Nodes->InsertAtTail(new TGraphNode(new TStringObj(std::string(1, Name))));
    return Result;
  }
  static TGraphNode* Node(TMathGraph& Graph, std::int32_t N) {
    return &ObjectAs<TGraphNode>(Graph.Nodes->GetNthObj(N));
  }
  // From and To are node positions, not names: on the graph ABC, the arguments 1, 2, 2 make the
  // edge that EdgesOf shows as A>B:2. The edge goes into the graph's list only; AttachEdges has to
  // run before a search.
  static void AddEdge(TMathGraph& Graph, std::int32_t From, std::int32_t To, long double Cost) {
    auto* Edge = new TGraphEdge(Node(Graph, From), Node(Graph, To));
    Edge->Cost = Real(Cost);
    Graph.Edges->Add(Edge);
  }
  // "A>B:2 B>C:1", edges in list order.
  static std::string EdgesOf(TMathGraph& Graph) {
    // Costs are cut to whole numbers in the text, so a cost of 2.5 would show as 2; the tests use
    // whole costs.
    std::string Text;
    for (int K = 0; K < Graph.Edges->Count(); ++K) {
      const TGraphEdge& E = *Graph.Edges->GetEdge(K);
      if (!Text.empty()) Text += ' ';
      Text += ObjectAs<TStringObj>(E.FromNode->Data).Text + ">" + ObjectAs<TStringObj>(E.ToNode->Data).Text +
              ":" + std::to_string(static_cast<int>(E.Cost.ToExtended()));
    }
    return Text;
  }
  static std::string NamesOf(TMathGraph& Graph) {
    std::string Names;
    for (std::int32_t N = 1; N <= Graph.Nodes->GetSize(); ++N)
      Names += ObjectAs<TStringObj>(Node(Graph, N)->Data).Text;
    return Names;
  }
  // The matrix as rows of cell values: "0 2 0|0 0 1|0 0 0".
  static std::string MatrixOf(TMathGraph& Graph) {
    std::string Text;
    for (quillet::TArrayIndex I = 1; I <= Graph.Matrix->GetSize(); ++I) {
      const auto& Row = ObjectAs<TArray>(Graph.Matrix->GetObj(I));
      if (I > 1) Text += '|';
      for (quillet::TArrayIndex J = 1; J <= Row.GetSize(); ++J) {
        if (J > 1) Text += ' ';
        Text += std::to_string(static_cast<int>(ObjectAs<TInteger>(Row.GetObj(J)).Value.ToExtended()));
      }
    }
    return Text;
  }
};

TEST_F(ObjGraphStreamTest, GraphTravelsAsNodesAndCostMatrix) {
  auto Written = Graph("ABC");
  AddEdge(*Written, 1, 2, 2);
  AddEdge(*Written, 2, 3, 1);
  // Writing also fills the Matrix of the written graph, so the check on it has to come after this
  // line.
  const std::vector<std::uint8_t> Record = RecordOf(Written.get());
  EXPECT_EQ(MatrixOf(*Written), "0 2 0|0 0 1|0 0 0");
  // A search with rfind from position 0 can match only at the very start, so this fixes how the
  // record begins and leaves the rest open.
  EXPECT_EQ(HexText(Record).rfind(
                HexText(HexBytes("54 50 46 30 06 0A 'TMathGraph' 01 00 54 50 46 30 06 09 "
                                 "'TNodeList' 01 00 06 0A 'TGraphNode' 06 0C 'CompareNodes' 02 03")),
                0),
            0u);
  std::unique_ptr<TObject> Read = ReadRecord(Record);
  auto& Copy = ObjectAs<TMathGraph>(Read.get());
  EXPECT_EQ(NamesOf(Copy), "ABC");
  EXPECT_EQ(EdgesOf(Copy), "A>B:2 B>C:1");
  EXPECT_EQ(MatrixOf(Copy), "0 2 0|0 0 1|0 0 0");
  // The read graph searches like the written one.
  Copy.AttachEdges();
  // The path from A to C takes both edges, and its cost 2 + 1 = 3 is left as the distance of node
  // 3.
  EXPECT_EQ(Copy.ShortestPath(Node(Copy, 1), Node(Copy, 3)).Count(), 2);
  EXPECT_EQ(Node(Copy, 3)->Distance, Real(3.0L));
}

// The matrix has one cell for each ordered pair of nodes, and a 0 there means no edge. Parallel
// edges therefore share a cell, where the later one in the list wins, and an edge of cost 0 cannot
// be told from a missing one.
TEST_F(ObjGraphStreamTest, EdgesComeBackOnePerPairWithoutZeroCosts) {
  auto Written = Graph("AB");
  AddEdge(*Written, 1, 2, 2);
  AddEdge(*Written, 1, 2, 5);  // overwrites the cost 2
  AddEdge(*Written, 2, 1, 0);  // does not come back
  AddEdge(*Written, 2, 2, 7);  // a loop comes back
  std::unique_ptr<TMathGraph> Copy = RoundTrip<TMathGraph>(Written.get());
  EXPECT_EQ(EdgesOf(*Copy), "A>B:5 B>B:7");
  ExpectEveryDamageIsClean(RecordOf(Written.get()));
}

TEST_F(ObjGraphStreamTest, CloneIsDeepAndEqual) {
  auto Written = Graph("XYZW");
  AddEdge(*Written, 4, 1, 100000);
  std::unique_ptr<TObject> Copy = quillet::CloneObj(Written.get());
  EXPECT_TRUE(quillet::ObjectsEqual(Written.get(), Copy.get()));
  // Equal content is not enough for a deep copy: the nodes must be objects of their own.
  EXPECT_NE(Node(ObjectAs<TMathGraph>(Copy.get()), 1), Node(*Written, 1));
}

TEST_F(ObjGraphStreamTest, WritingFailuresLeaveTheStreamAsItWas) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TMathGraph> Graph;
  };
  TCase Cases[] = {{"NoNodes", Graph("")}, {"NodeWithoutData", Graph("A")}, {"UnregisteredNode", Graph("A")}};
  // The bad node follows a good one, so if writing left the bytes of the first node behind, the
  // size check below would show it.
  Cases[1].Graph->Nodes->InsertAtTail(new TGraphNode(nullptr));
  Cases[2].Graph->Nodes->InsertAtTail(new TUnregisteredNode(new TStringObj("u")));
  // Matched to Cases by index, so a new case needs its message at the same place. The graph
  // without nodes fails on its matrix, as an array cannot have capacity 0.
  const char* Messages[] = {"Invalid array capacity in TArray", "Cannot write a TGraphNode without Data",
                            "Class not registered"};
  for (std::size_t K = 0; K < std::size(Cases); ++K) {
    quillet::TObjectStream Stream(new quillet::TMemoryStream);
    try {
      Stream.WriteObject(Cases[K].Graph.get());
      ADD_FAILURE() << Cases[K].Name;
    } catch (const quillet::Exception& E) {
      EXPECT_EQ(E.Message(), Messages[K]) << Cases[K].Name;
    }
    EXPECT_EQ(Stream.GetStream().GetSize(), 0) << Cases[K].Name;
  }
}

TEST_F(ObjGraphStreamTest, ChildRecordsOfTheWrongClassAreInvalidCasts) {
  // A graph record whose node list is an array, then one whose matrix is a
  // node list, then a node list of integers.
  auto Written = Graph("A");
  TArray Array(ClassOf<TInteger>(), CompareIntegerObj, 1, 0);
  TNodeList Integers(ClassOf<TInteger>(), CompareNodes);
  Integers.InsertAtTail(new TInteger(1));
  const std::vector<std::uint8_t> Header = HexBytes("54 50 46 30 06 0A 'TMathGraph' 01 00");
  // Puts complete child records behind the opening of a graph record. The children are well formed
  // on their own, so what fails is the class found in that place and not damaged bytes.
  const auto Concat = [&Header](std::initializer_list<TObject*> Children) {
    std::vector<std::uint8_t> Bytes = Header;
    for (TObject* Child : Children) {
      const std::vector<std::uint8_t> Part = RecordOf(Child);
      Bytes.insert(Bytes.end(), Part.begin(), Part.end());
    }
    return Bytes;
  };
  EXPECT_THROW(ReadRecord(Concat({&Array, &Array})), quillet::EInvalidCast);
  EXPECT_THROW(ReadRecord(Concat({Written->Nodes.get(), Written->Nodes.get()})), quillet::EInvalidCast);
  // Here both children have the right class, and the error comes from the integers inside the node
  // list.
  EXPECT_THROW(ReadRecord(Concat({&Integers, &Array})), quillet::EInvalidCast);
}

TEST_F(ObjGraphStreamTest, BoxedValuesHaveTheirDocumentedRecords) {
  TInteger Boxed(100000);
  EXPECT_EQ(HexText(RecordOf(&Boxed)),
            HexText(HexBytes("54 50 46 30 06 08 'TInteger' 01 00 05 00 00 00 00 00 00 50 C3 0F 40")));
  EXPECT_EQ(RoundTrip<TInteger>(&Boxed)->Value, Real(100000.0L));
  TStringObj Short("abc");
  EXPECT_EQ(HexText(RecordOf(&Short)), HexText(HexBytes("54 50 46 30 06 0A 'TStringObj' 01 00 03 'abc'")));
  // The length stands in one byte before the text, like the 03 before abc, so at most 255
  // characters fit; of these 300 the last 45 are lost without an error.
  TStringObj Long(std::string(300, 'x'));
  EXPECT_EQ(RoundTrip<TStringObj>(&Long)->Text, std::string(255, 'x'));
  // A float outside the range of a Real is refused.
  EXPECT_THROW(ReadRecord(HexBytes("54 50 46 30 06 08 'TInteger' 01 00 05 00 00 00 00 00 00 00 80 FF 7F")),
               quillet::EOverflow);
  // An integer value stands for a float.
  EXPECT_EQ(ObjectAs<TInteger>(ReadRecord(HexBytes("54 50 46 30 06 08 'TInteger' 01 00 02 07")).get()).Value,
            Real(7.0L));
}

TEST_F(ObjGraphStreamTest, CompareArrayOrdersRowsByLengthThenCells) {
  const auto Row = [](std::initializer_list<std::int32_t> Values) {
    auto Result = std::make_unique<TArray>(ClassOf<TInteger>(), CompareIntegerObj, 3, 0);
    for (std::int32_t V : Values) Result->Insert(new TInteger(V));
    return Result;
  };
  EXPECT_EQ(CompareArray(Row({}).get(), Row({}).get()), quillet::cmpEqual);
  EXPECT_EQ(CompareArray(Row({1, 2}).get(), Row({1, 3}).get()), quillet::cmpLess);
  // Two cells beat one although 1 is less than 9: the cells count only between rows of the same
  // length.
  EXPECT_EQ(CompareArray(Row({1, 2}).get(), Row({9}).get()), quillet::cmpGreater);
  EXPECT_EQ(CompareArray(Row({5}).get(), Row({5}).get()), quillet::cmpEqual);
  TInteger One(1), Two(2);
  // CompareArray also takes two integers and then orders them by value, while CompareIntegerObj
  // throws when given an array.
  EXPECT_EQ(CompareArray(&Two, &One), quillet::cmpGreater);
  EXPECT_EQ(CompareIntegerObj(&One, &Two), quillet::cmpLess);
  EXPECT_THROW(CompareIntegerObj(&One, Row({}).get()), quillet::EInvalidCast);
}

TEST_F(ObjGraphStreamTest, RegistrationsAreThereOnceOnly) {
  // The registered name differs from the function's name in C++, and it is the registered one that
  // finds it.
  EXPECT_EQ(quillet::GetCompareFunc("CompareInteger"), &CompareIntegerObj);
  EXPECT_EQ(quillet::GetCompareFuncName(CompareNodes), "CompareNodes");
  EXPECT_EQ(quillet::GetRegisteredClass("TNodeList"), ClassOf<TNodeList>());
  // The fixture has already registered everything, so this is a second call.
  EXPECT_THROW(InitObjGraph(), quillet::EDuplicateRegisteredClass);
}

}  // namespace
}  // namespace varnak

// Stands outside the namespaces and so names the class in full; varnak:: also finds names in its
// unnamed namespace, but only within this source file.
QUILLET_DEFINE_CLASS(varnak::TUnregisteredNode)
