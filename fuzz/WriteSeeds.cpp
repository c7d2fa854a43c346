// Writes the seed records of the ReadObject fuzzer: one file per object of
// every registered class, mostly those that the tests check byte by byte,
// and one file with two records in a row. Run once into
// fuzz/corpus/ReadObject; the fuzzer grows the corpus from there.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "planner/CommandLine.h"
#include "planner/graph/ObjGraph.h"
#include "planner/graph/ObjGraphStream.h"
#include "platform/TFileStream.h"
#include "platform/TGraphic.h"
#include "quillet/Library.h"
#include "quillet/ObjArray.h"
#include "quillet/ObjBTree.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjHash.h"
#include "quillet/ObjList.h"
#include "quillet/ObjPerst.h"
#include "quillet/ObjQueue.h"
#include "quillet/StrTable.h"

namespace {
using namespace quillet;

// main sets this before the first call of Seed, which builds each file's path from it.
std::filesystem::path Folder;

// Writes Objects in the order given as consecutive records of one file, then deletes them. The
// caller gives up its objects here: each must come from new and stand in the list once, since a
// pointer given twice would be deleted twice.
void Seed(const std::string& Name, std::initializer_list<TObject*> Objects) {
  TObjectStream Stream((Folder / ("seed-" + Name)).string(), fmCreate);
  for (TObject* Obj : Objects) Stream.WriteObject(Obj);
  for (TObject* Obj : Objects) delete Obj;
}

// TList picks the class to seed, and the values are inserted in the order given. The caller owns
// the list, which main passes on to Seed or inserts into another list.
template <class TList>
TList* IntegerList(std::initializer_list<std::int32_t> Values) {
  auto* List = new TList(ClassOf<TIntegerBucket>(), CompareIntegerBucket);
  for (std::int32_t V : Values) List->Insert(new TIntegerBucket(V));
  return List;
}

// Loads Graphic from bytes held in memory and returns the same pointer, so that a call can stand
// directly in Seed's list.
TGraphic* Picture(TGraphic* Graphic, std::vector<std::uint8_t> Image) {
  TMemoryStream File;
  File.WriteBuffer(Image.data(), static_cast<std::int64_t>(Image.size()));
  // Writing leaves the position behind the last byte, so without this step loading would start at
  // the end.
  File.SetPosition(0);
  Graphic->LoadFromStream(File);
  return Graphic;
}

// Builds three nodes and one edge with cost 2. The nodes go in first because the edge takes both
// its ends from the graph's own node list.
varnak::TMathGraph* Graph() {
  auto* Graph = new varnak::TMathGraph;
  for (const char* Name : {"A", "B", "C"})
    Graph->Nodes->InsertAtTail(new varnak::TGraphNode(new varnak::TStringObj(Name)));
  auto* Edge = new varnak::TGraphEdge(static_cast<varnak::TGraphNode*>(Graph->Nodes->GetNthObj(1)),
                                      static_cast<varnak::TGraphNode*>(Graph->Nodes->GetNthObj(2)));
  Edge->Cost = Real(2.0L);
  Graph->Edges->Add(Edge);
  return Graph;
}
}  // namespace

int main(int argc, char** argv) {
  const bool Help = varnak::AsksForHelp(argc, argv);
  if (Help || argc != 2) {
    std::fputs("usage: ReadObject_seeds FOLDER (writes the corpus's seed streams into FOLDER)\n",
               Help ? stdout : stderr);
    return Help ? 0 : 2;
  }
  Folder = argv[1];
  std::filesystem::create_directories(Folder);
  // The registrations come before any object is written, the library's first and then the graph
  // unit's.
  QuilletLoad();
  varnak::InitObjGraph();

  Seed("unordered-list", {IntegerList<TUnorderedList>({5, -2})});
  Seed("ordered-list", {IntegerList<TOrderedList>({300, -70000, 1})});
  Seed("circular-list", {IntegerList<TCircularList>({1, 2, 3})});
  auto* Tree = new TBinaryTree(ClassOf<TIntegerBucket>(), CompareIntegerBucket);
  // The value 2 comes twice, so the tree is also given an element equal to one it holds.
  for (std::int32_t V : {2, 1, 3, 2}) Tree->Insert(new TIntegerBucket(V));
  Seed("tree", {Tree});
  auto* Stack = new TStack(ClassOf<TIntegerBucket>());
  Stack->Push(new TIntegerBucket(1));
  Stack->Push(new TIntegerBucket(2));
  Seed("stack", {Stack});
  auto* Queue = new TQueue(ClassOf<TIntegerBucket>());
  Queue->EnQueue(new TIntegerBucket(4));
  auto* Priority = new TPriorityQueue(ClassOf<TIntegerBucket>(), CompareIntegerBucket);
  Priority->EnQueue(new TIntegerBucket(9));
  Priority->EnQueue(new TIntegerBucket(8));
  Seed("queues", {Queue, Priority});
  auto* Array = new TArray(ClassOf<TIntegerBucket>(), CompareIntegerBucket, 10, 5);
  Array->Insert(new TIntegerBucket(3));
  Array->Insert(new TIntegerBucket(5));
  Seed("array", {Array});
  auto* Table = new TStringTable(7);
  Table->Insert("alpha", new TIntegerBucket(1));
  // A key without an object, beside one that has an object.
  Table->Insert("beta", nullptr);
  Seed("string-table", {Table});
  // Fifteen records in one file; 255 and 65535 are the largest values of unsigned 8-bit and 16-bit
  // numbers.
  Seed("buckets",
       {new TShortIntBucket(-5), new TByteBucket(255), new TWordBucket(65535), new TCharBucket('q'),
        new TBooleanBucket(true), new TWordBoolBucket(7), new TLongBoolBucket(1), new TLongIntBucket(9),
        new TRealBucket(Real(100000.0L)), new TDateTimeBucket(45000.25), new TSingleBucket(1.5f),
        new TDoubleBucket(-0.1), new TExtendedBucket(1.0L / 3), new TCompBucket(-1), new TBucket(2)});
  // The second string has 300 characters, more than the 255 that a one-byte length could count,
  // and its object is null.
  Seed("string-combo",
       {new TStringCombo("abc", new TIntegerBucket(1)), new TStringCombo(std::string(300, 'x'), nullptr)});
  auto* Memory = new TMemoryStream;
  Memory->WriteBuffer("abc", 3);
  Seed("memory-stream", {Memory});
  // The bitmap and the icon are loaded from bytes, while the metafile is written just as
  // constructed.
  Seed("pictures",
       {Picture(new TBitmap,
                {'B', 'M', 26, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 3, 0, 1, 0, 24, 0}),
        Picture(new TIcon, {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0}),
        new TMetafile});
  Seed("graph", {Graph()});
  Seed("boxed-values", {new varnak::TInteger(100000), new varnak::TStringObj("abc")});
  // The element inserted is itself a list, so this record nests one container in another.
  auto* Lists = new TUnorderedList(ClassOf<TOrderedList>(), CompareEqual);
  Lists->Insert(IntegerList<TCircularList>({4, 5}));
  Seed("list-of-lists", {Lists});
  return 0;
}
