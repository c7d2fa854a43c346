/*
 * Checks how objects are turned into byte records and back, how classes, versions, compare
 * functions and hash functions are looked up by name, and what state is left after a failure.
 * Small probe classes are registered once with the procedures below; the tests then write them to
 * memory or file streams, compare the bytes with hand-written hex, or feed in hand-made records.
 * The registries are shared by the whole process and nothing here removes an entry, so the tests
 * use names of their own. After each test the count of live probes must be back at zero.
 */
#include "quillet/ObjPerst.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/TFileStream.h"
#include "platform/TGraphic.h"
#include "quillet/Library.h"
#include "quillet/ObjCmp.h"
#include "tests/ByteText.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {

// A streamable test class: an integer and an optional owned child. Counts
// its live instances so that leaks and double frees show.
class TProbe : public TObject {
  QUILLET_CLASS(TProbe, TObject)

public:
  // Takes ownership of AChild. A child that lives on the stack must be detached from FChild before
  // this probe dies, as the cycle test does.
  explicit TProbe(std::int32_t AValue = 0, TObject* AChild = nullptr) : FValue(AValue), FChild(AChild) {
    ++Live;
  }
  ~TProbe() override {
    // Deleting the child runs its destructor in turn, so freeing the outermost probe of a chain
    // frees the whole chain.
    delete FChild;
    --Live;
  }

  std::int32_t FValue;
  TObject* FChild;
  // Shared by the derived probe classes too, since they are built and destroyed through TProbe.
  static inline int Live = 0;
};
QUILLET_DEFINE_CLASS(TProbe)

// Derived from a registered class but not registered itself.
class TProbeChild : public TProbe {
  QUILLET_CLASS(TProbeChild, TProbe)

public:
  TProbeChild() = default;
};
QUILLET_DEFINE_CLASS(TProbeChild)

// Registered with two reading procedures, one writing procedure.
class TVersioned : public TProbe {
  QUILLET_CLASS(TVersioned, TProbe)

public:
  TVersioned() = default;
};
QUILLET_DEFINE_CLASS(TVersioned)

// Registered without writing procedures.
class TReadOnly : public TObject {
  QUILLET_CLASS(TReadOnly, TObject)

public:
  TReadOnly() = default;
};
QUILLET_DEFINE_CLASS(TReadOnly)

// Its payload writes a few bytes, then fails.
class TFailing : public TObject {
  QUILLET_CLASS(TFailing, TObject)

public:
  TFailing() = default;
};
QUILLET_DEFINE_CLASS(TFailing)

namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

void WriteProbe(TObject* Obj, TObjectWriter& Writer) {
  TProbe& Probe = ObjectAs<TProbe>(Obj);
  Writer.WriteInteger(Probe.FValue);
  // The flag tells ReadProbe whether a child record follows. An absent child is thus a plain
  // False, and WriteChildObject is not called with null.
  Writer.WriteBoolean(Probe.FChild != nullptr);
  if (Probe.FChild != nullptr) Writer.WriteChildObject(Probe.FChild);
}

void ReadProbe(TObject* Obj, TObjectReader& Reader) {
  TProbe& Probe = ObjectAs<TProbe>(Obj);
  Probe.FValue = Reader.ReadInteger();
  // The probe takes over the child at once. If a later read of the same payload fails, the child
  // is freed together with the half-read probe.
  if (Reader.ReadBoolean()) Probe.FChild = Reader.ReadChildObject().release();
}

// Version 2 stores the value twice.
void ReadProbeVersion2(TObject* Obj, TObjectReader& Reader) {
  // The version 1 payload comes first, including any child, so the second integer stands after the
  // whole child record.
  ReadProbe(Obj, Reader);
  ObjectAs<TProbe>(Obj).FValue += Reader.ReadInteger();
}

void WriteFailing(TObject*, TObjectWriter& Writer) {
  // The bytes written before the exception give the failure tests something to undo; a payload
  // that failed at once would not show whether partial output is taken back.
  Writer.WriteString(std::string(5000, 'f'));  // more than one buffer
  throw EConvertError("payload failed");
}

void ReadNothing(TObject*, TObjectReader&) {}

class ObjPerstTest : public ::testing::Test {
protected:
  // Runs once for each test suite, and ObjectFileTest inherits it. The static flag keeps the
  // second suite from registering the same classes again, which would raise the duplicate error.
  static void SetUpTestSuite() {
    QuilletLoad();
    static bool Registered = false;
    if (Registered) return;
    Registered = true;
    RegisterStreamable(ClassOf<TProbe>(), {ReadProbe}, {WriteProbe});
    // The lists are indexed by version, the first procedure being version 1. Here versions 1 and 2
    // can be read, but only version 1 can be written.
    RegisterStreamable(ClassOf<TVersioned>(), {ReadProbe, ReadProbeVersion2}, {WriteProbe});
    RegisterStreamable(ClassOf<TReadOnly>(), {ReadNothing}, {});
    RegisterStreamable(ClassOf<TFailing>(), {ReadNothing}, {WriteFailing});
  }
  // Locals of a test body are already destroyed at this point, so a count above zero is a leak and
  // one below zero a double free.
  void TearDown() override { EXPECT_EQ(TProbe::Live, 0) << "probes leaked or freed twice"; }

  // A chain of Depth probes, each the child of the one before.
  static std::unique_ptr<TProbe> Chain(int Depth) {
    TProbe* Inner = nullptr;
    // Builds from the inside out, because each probe needs its child when it is made. Chain(3)
    // makes 3, then 2 holding 3, then 1 holding 2, and returns the probe with value 1. A depth of
    // 0 gives null.
    for (int K = Depth; K >= 1; --K) Inner = new TProbe(K, Inner);
    return std::unique_ptr<TProbe>(Inner);
  }
};

// Four signature bytes, the tag 06 with a length byte and the class name, then the version as two
// bytes, low byte first. The payload follows directly.
const char* const ProbeHeader = "54 50 46 30 06 06 'TProbe' 01 00";

// --- Registries -----------------------------------------------------------------

TEST_F(ObjPerstTest, RegistersTheClassesOfThePlatform) {
  // These classes are not registered by the fixture itself, so they must already be there once
  // QuilletLoad has run.
  EXPECT_EQ(GetRegisteredClass("TBitmap"), ClassOf<TBitmap>());
  EXPECT_EQ(GetRegisteredClass("TIcon"), ClassOf<TIcon>());
  EXPECT_EQ(GetRegisteredClass("TMetafile"), ClassOf<TMetafile>());
  EXPECT_EQ(GetRegisteredClass("TMemoryStream"), ClassOf<TMemoryStream>());
}

TEST_F(ObjPerstTest, LibraryLoadRegistersTheConstantCompareFunctions) {
  EXPECT_EQ(GetCompareFunc("CompareEqual"), &CompareEqual);
  EXPECT_EQ(GetCompareFunc("CompareLess"), &CompareLess);
  EXPECT_EQ(GetCompareFuncName(CompareGreater), "CompareGreater");
  EXPECT_THROW(GetCompareFunc("compareequal"), ECompareFuncNotRegistered);
}

TEST_F(ObjPerstTest, LookupsThatFindNothingRaiseTheirKind) {
  struct TCase {
    std::function<void()> Lookup;
    const char* Message;
  };
  // The function cases pass a lambda that was not registered, or null, and both must give the same
  // message as an unknown name.
  const TCase Cases[] = {
      {[] { GetRegisteredClass("TNoSuchClass"); }, "Class not registered"},
      {[] { GetRegisteredClass("tprobe"); }, "Class not registered"},
      {[] { FindStreamable(""); }, "Class not registered"},
      {[] { GetCompareFunc("NoSuchCompare"); }, "Compare function not registered"},
      {[] { GetCompareFuncName([](TObject*, TObject*) { return cmpLess; }); },
       "Compare function not registered"},
      {[] { GetCompareFuncName(nullptr); }, "Compare function not registered"},
      {[] { GetHashFunc("NoSuchHash"); }, "Hash function not registered"},
      {[] { GetHashFuncName([](TObject*, std::int32_t) { return 1; }); }, "Hash function not registered"},
  };
  for (const TCase& C : Cases) {
    try {
      C.Lookup();
      ADD_FAILURE() << C.Message;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  // The loop above catches the common base class and compares texts only, so the exact exception
  // types are checked here.
  EXPECT_THROW(GetRegisteredClass("TNoSuchClass"), EClassNotRegistered);
  EXPECT_THROW(GetCompareFunc("x-none"), ECompareFuncNotRegistered);
  EXPECT_THROW(GetHashFunc("x-none"), EHashFuncNotRegistered);
}

TEST_F(ObjPerstTest, DuplicatesAreRefusedAndTheFirstRegistrationStays) {
  try {
    // The refused call carries other procedures than the first one. Finding ReadProbe still at the
    // front afterwards shows that the old entry was not replaced.
    RegisterStreamable(ClassOf<TProbe>(), {ReadNothing}, {});
    ADD_FAILURE();
  } catch (const EDuplicateRegisteredClass& E) {
    EXPECT_EQ(E.Message(), "Duplicate registered class");
  }
  EXPECT_EQ(FindStreamable("TProbe").FReadProcs.front(), &ReadProbe);

  const TCompareFunc First = [](TObject*, TObject*) { return cmpEqual; };
  RegisterCompareFunction("DupCompare", First);
  EXPECT_THROW(RegisterCompareFunction("DupCompare", [](TObject*, TObject*) { return cmpLess; }),
               EDuplicateCompareFunc);
  EXPECT_EQ(GetCompareFunc("DupCompare"), First);

  const THashFunc Hash = [](TObject*, std::int32_t) { return 1; };
  RegisterHashFunction("DupHash", Hash);
  try {
    // Even the same name with the same function counts as a duplicate; the name alone decides.
    RegisterHashFunction("DupHash", Hash);
    ADD_FAILURE();
  } catch (const EDuplicateHashFunc& E) {
    EXPECT_EQ(E.Message(), "Duplicate hash function");
  }
  EXPECT_EQ(GetHashFuncName(Hash), "DupHash");
}

TEST_F(ObjPerstTest, NamesAreCaseSensitive) {
  const TCompareFunc Func = [](TObject*, TObject*) { return cmpGreater; };
  // One function may be registered under several names, because only names have to be unique.
  RegisterCompareFunction("CaseProbe", Func);
  RegisterCompareFunction("caseprobe", Func);  // another key
  EXPECT_EQ(GetCompareFunc("caseprobe"), Func);
  EXPECT_THROW(GetCompareFunc("CASEPROBE"), ECompareFuncNotRegistered);
}

// Names that differ from a registered one only in what the collation
// ignores (a soft hyphen, a C1 control, a NUL, a zero-width space) or in
// bytes that are no well-formed UTF-8 are other keys: a lookup of one
// finds nothing, and registering one is no duplicate.
TEST_F(ObjPerstTest, NamesThatOnlyTheirBytesTellApartAreOtherKeys) {
  // The NUL is built with a count, since a string made from a literal would end before it and
  // leave the tail empty.
  const std::string Tails[] = {"\xC2\xAD", "\xC2\x80", std::string(1, '\0'), "\xE2\x80\x8B", "\x01"};
  for (const std::string& Tail : Tails) {
    SCOPED_TRACE(::testing::PrintToString(Tail));
    EXPECT_THROW(GetRegisteredClass("TProbe" + Tail), EClassNotRegistered);
    EXPECT_THROW(GetCompareFunc("CompareEqual" + Tail), ECompareFuncNotRegistered);
    EXPECT_THROW(GetHashFunc("StringHashFunc" + Tail), EHashFuncNotRegistered);
  }
  // Each name gets a function of its own, so an entry found under the wrong name shows up as a
  // mismatch.
  const TCompareFunc Compares[] = {[](TObject*, TObject*) { return cmpEqual; },
                                   [](TObject*, TObject*) { return cmpLess; },
                                   [](TObject*, TObject*) { return cmpGreater; }};
  const THashFunc Hashes[] = {[](TObject*, std::int32_t) { return 1; },
                              [](TObject*, std::int32_t) { return 2; },
                              [](TObject*, std::int32_t) { return 3; }};
  // The first two end in a lone byte that is not well-formed UTF-8, the third in a valid two-byte
  // sequence. Replacing bad bytes with a common character would merge the first two into one key.
  const std::string Names[] = {"Near caf\xE9", "Near caf\xE8", "Near caf\xC3\xA9"};
  for (std::size_t I = 0; I < std::size(Names); ++I) {
    SCOPED_TRACE(::testing::PrintToString(Names[I]));
    EXPECT_NO_THROW(RegisterCompareFunction(Names[I], Compares[I]));
    EXPECT_NO_THROW(RegisterHashFunction(Names[I], Hashes[I]));
  }
  // Checking starts only after all the names are in, so that a later registration which disturbed
  // an earlier one would be noticed.
  for (std::size_t I = 0; I < std::size(Names); ++I) {
    SCOPED_TRACE(::testing::PrintToString(Names[I]));
    EXPECT_EQ(GetCompareFunc(Names[I]), Compares[I]);
    EXPECT_EQ(GetCompareFuncName(Compares[I]), Names[I]);
    EXPECT_EQ(GetHashFunc(Names[I]), Hashes[I]);
    EXPECT_EQ(GetHashFuncName(Hashes[I]), Names[I]);
  }
  // Another ill-formed ending that was not registered: it must not match its neighbours either.
  EXPECT_THROW(GetCompareFunc("Near caf\xEA"), ECompareFuncNotRegistered);
  EXPECT_THROW(GetHashFunc("Near caf\xEA"), EHashFuncNotRegistered);
}

TEST_F(ObjPerstTest, NewEntriesGoAfterTheCurrentOneAndTheWalkFindsTheFirst) {
  const TCompareFunc F1 = [](TObject*, TObject*) { return cmpEqual; };
  const TCompareFunc F2 = [](TObject*, TObject*) { return cmpLess; };
  RegisterCompareFunction("OrderA", F1);
  RegisterCompareFunction("OrderB", F2);
  RegisterCompareFunction("OrderC", F1);
  // F1 stands under both OrderA and OrderC; the walk starts at the front and stops at the first
  // match.
  EXPECT_EQ(GetCompareFuncName(F1), "OrderA");
  EXPECT_EQ(GetCompareFuncName(F2), "OrderB");
  // The lookup makes OrderA current, so the new name goes before OrderB.
  GetCompareFunc("OrderA");
  // The order is now OrderA, OrderAfterA, OrderB, OrderC. F2 is held by the second and third of
  // these, so its name changes from OrderB to OrderAfterA.
  RegisterCompareFunction("OrderAfterA", F2);
  EXPECT_EQ(GetCompareFuncName(F2), "OrderAfterA");
  // A failed lookup leaves the current entry alone.
  EXPECT_THROW(GetCompareFunc("OrderMissing"), ECompareFuncNotRegistered);
  // Wherever the current entry is, a new one goes behind it, so OrderA remains the first entry
  // holding F1.
  RegisterCompareFunction("OrderLast", F1);
  EXPECT_EQ(GetCompareFuncName(F1), "OrderA");
}

TEST_F(ObjPerstTest, EmptyNameIsFoundByNameButNotByFunction) {
  const THashFunc Hash = [](TObject*, std::int32_t Size) { return Size; };
  RegisterHashFunction("", Hash);
  EXPECT_EQ(GetHashFunc(""), Hash);
  // The function is registered, yet the search by function raises the same error as for an unknown
  // one. Such an entry can be used through its name only.
  EXPECT_THROW(GetHashFuncName(Hash), EHashFuncNotRegistered);
}

TEST_F(ObjPerstTest, VersionsAreCheckedBeforeAnyProcedureRuns) {
  TStreamableInterface& Entry = FindStreamable("TVersioned");
  EXPECT_EQ(Entry.FDefaultVersion, 1);
  EXPECT_EQ(Entry.GetReadProc(2), &ReadProbeVersion2);
  // Versions count from 1 up to the number of reading procedures, here 2, so 0 and 3 are the
  // nearest values outside the range.
  for (std::uint16_t Version : {0, 3})
    EXPECT_THROW(Entry.GetReadProc(Version), EClassVersionNotRegistered) << Version;
  try {
    // Version 2 exists for reading but has no writing procedure, and the default version is about
    // writing. The refused calls must leave the default at 1.
    SetDefaultWriteProcVersion(ClassOf<TVersioned>(), 2);
    ADD_FAILURE();
  } catch (const EClassVersionNotRegistered& E) {
    EXPECT_EQ(E.Message(), "Class version not registered");
  }
  EXPECT_THROW(SetDefaultWriteProcVersion(ClassOf<TVersioned>(), 0), EClassVersionNotRegistered);
  EXPECT_EQ(Entry.FDefaultVersion, 1);
  SetDefaultWriteProcVersion(ClassOf<TVersioned>(), 1);
  EXPECT_THROW(SetDefaultWriteProcVersion(ClassOf<TProbeChild>(), 1), EClassNotRegistered);
  // Without writing procedures there is no version to write, which 0 stands for.
  EXPECT_EQ(FindStreamable("TReadOnly").FDefaultVersion, 0);
}

TEST_F(ObjPerstTest, ReadsEveryRegisteredVersion) {
  // The payload reads as 5, then 08 for no child, then 7. ReadProbeVersion2 adds the two integers,
  // giving 12.
  std::vector<std::uint8_t> Record = HexBytes("54 50 46 30 06 0A 'TVersioned' 02 00 02 05 08 02 07");
  std::unique_ptr<TObject> Obj = ReadRecord(Record);
  EXPECT_EQ(ObjectAs<TVersioned>(Obj.get()).FValue, 12);
  // Index 16 is the low byte of the version: 4 signature bytes, tag and length, then 10 letters of
  // the name fill indexes 0 to 15.
  Record[16] = 3;
  EXPECT_THROW(ReadRecord(Record), EClassVersionNotRegistered);
}

TEST_F(ObjPerstTest, ClassesThatCannotMakeABlankInstanceAreRefused) {
  EXPECT_THROW(RegisterStreamable(ClassOf<TStream>(), {ReadNothing}, {}), Exception);
  // The refusal must come before an entry is added, so the name is still unknown afterwards.
  EXPECT_THROW(GetRegisteredClass("TStream"), EClassNotRegistered);
}

// --- Records -----------------------------------------------------------------------

TEST_F(ObjPerstTest, RecordIsSignatureNameVersionPayload) {
  TProbe Probe(5, new TProbe(-2));
  // In the payload 02 introduces a one-byte signed integer, so FE is -2, while 09 and 08 are True
  // and False. The child is a complete record with its own signature, name and version.
  EXPECT_EQ(HexText(RecordOf(&Probe)),
            HexText(HexBytes(std::string(ProbeHeader) + " 02 05 09 " + ProbeHeader + " 02 FE 08")));
}

TEST_F(ObjPerstTest, RecordsFollowEachOtherAndRewindStartsAgain) {
  TObjectStream Stream(new TMemoryStream);
  TProbe First(1), Second(2);
  Stream.WriteObject(&First);
  Stream.WriteObject(&Second);
  // Writing leaves the position behind the last record, so reading needs a return to the start
  // first.
  Stream.Rewind();
  EXPECT_EQ(ObjectAs<TProbe>(Stream.ReadObject().get()).FValue, 1);
  EXPECT_FALSE(Stream.GetEndOfStream());
  EXPECT_EQ(ObjectAs<TProbe>(Stream.ReadObject().get()).FValue, 2);
  EXPECT_TRUE(Stream.GetEndOfStream());
  Stream.Rewind();
  EXPECT_EQ(ObjectAs<TProbe>(Stream.ReadObject().get()).FValue, 1);
}

TEST_F(ObjPerstTest, ReadingStopsExactlyAfterTheRecord) {
  // A record longer than the reader's buffer, then two bytes of something
  // else.
  TProbe Probe(1, new TMemoryStream);
  static_cast<TMemoryStream*>(Probe.FChild)->SetSize(10000);
  std::vector<std::uint8_t> Bytes = RecordOf(&Probe);
  const auto RecordSize = static_cast<std::int64_t>(Bytes.size());
  Bytes.push_back(0xAA);
  Bytes.push_back(0xBB);
  TObjectStream Stream(new TMemoryStream);
  Fill(static_cast<TMemoryStream&>(Stream.GetStream()), Bytes);
  Stream.ReadObject();
  // Reading through a buffer may fetch bytes beyond the record. The position must still end
  // exactly at its end, or a following record would be read from the wrong place.
  EXPECT_EQ(Stream.GetStream().GetPosition(), RecordSize);
}

TEST_F(ObjPerstTest, ReadFailuresRaiseTheDocumentedErrors) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
  };
  const std::string Probe = ProbeHeader;
  // An empty message means that the record must be read without error: the class name may also
  // come in the long string form, with tag 0C and a four-byte length. In ClassNameTooLong that
  // length is 16777215 with only six letters behind it, which must end as an ordinary read error.
  const TCase Cases[] = {
      {"BadSignature", "54 50 46 31 06 06 'TProbe' 01 00 02 05 08", "Invalid stream format"},
      {"UnknownClass", "54 50 46 30 06 06 'TNoSuc' 01 00", "Class not registered"},
      {"VersionZero", "54 50 46 30 06 06 'TProbe' 00 00 02 05 08", "Class version not registered"},
      {"VersionTwo", "54 50 46 30 06 06 'TProbe' 02 00 02 05 08", "Class version not registered"},
      {"WrongTag", Probe + " 06 01 'x' 08", "Invalid property value"},
      {"CutShort", Probe + " 02", "Stream read error"},
      {"ChildCutShort", Probe + " 02 05 09 " + Probe + " 02", "Stream read error"},
      {"ClassNameAsLongString", "54 50 46 30 0C 06 00 00 00 'TProbe' 01 00 02 05 08", ""},
      {"ClassNameTooLong", "54 50 46 30 0C FF FF FF 00 'TProbe'", "Stream read error"},
      {"Empty", "", "Stream read error"},
  };
  for (const TCase& C : Cases) {
    // Stays empty when nothing is raised, which is how a case with an empty message passes.
    std::string Got;
    try {
      ReadRecord(HexBytes(C.Bytes));
    } catch (const Exception& E) {
      Got = E.Message();
    }
    EXPECT_EQ(Got, C.Message) << C.Name;
  }
}

TEST_F(ObjPerstTest, DamagedRecordsFailCleanly) {
  // 300 does not fit in one byte and -70000 does not fit in sixteen bits, so the record also holds
  // integers outside the short one-byte form.
  TProbe Probe(300, new TProbe(-70000, new TMemoryStream));
  static_cast<TMemoryStream*>(static_cast<TProbe*>(Probe.FChild)->FChild)->WriteBuffer("xyz", 3);
  ExpectEveryDamageIsClean(RecordOf(&Probe));
}

TEST_F(ObjPerstTest, ReadFailureFreesTheInstanceAndItsChildren) {
  // The inner probe has been read and attached when the outer one fails on
  // its second value; the sanitizer build and the instance count see leaks.
  EXPECT_THROW(ReadRecord(HexBytes("54 50 46 30 06 0A 'TVersioned' 02 00 02 05 09 " +
                                   std::string(ProbeHeader) + " 02 06 08 06 00")),
               EReadError);
}

// --- Writing that fails leaves the byte stream as it was ------------------------------

struct TWriteFailure {
  const char* Name;
  // A function rather than a ready object, so that each object is made in its own turn of the loop
  // and freed at the end of it.
  std::function<std::unique_ptr<TObject>()> Make;
  // An empty function means that the write is expected to succeed.
  std::function<bool(const Exception&)> IsExpected;
  std::string Message;  // empty: any message
};

template <class E>
std::function<bool(const Exception&)> Kind() {
  // The cast also accepts classes derived from E, so a case names the broadest kind it allows.
  return [](const Exception& X) { return dynamic_cast<const E*>(&X) != nullptr; };
}

TEST_F(ObjPerstTest, FailedWritesLeaveTheStreamUntouched) {
  // NestedAbsentIsNotWritten is the one case that must succeed, as WriteProbe stores only a flag
  // for a missing child. TooDeep is one level more than the depth that
  // DeepestNestingAllowedRoundTrips accepts.
  const TWriteFailure Cases[] = {
      {"Absent", [] { return nullptr; }, Kind<EWriteError>(), "Cannot write an absent object"},
      {"Unregistered", [] { return std::make_unique<TObject>(); }, Kind<EClassNotRegistered>(),
       "Class not registered"},
      {"DerivedFromRegistered", [] { return std::make_unique<TProbeChild>(); }, Kind<EClassNotRegistered>(),
       ""},
      {"NoWritingProcedure", [] { return std::make_unique<TReadOnly>(); }, Kind<EClassVersionNotRegistered>(),
       "Class version not registered"},
      {"PayloadFails", [] { return std::make_unique<TFailing>(); }, Kind<EConvertError>(), "payload failed"},
      {"NestedPayloadFails", [] { return std::make_unique<TProbe>(1, new TProbe(2, new TFailing)); },
       Kind<EConvertError>(), "payload failed"},
      {"NestedUnregistered", [] { return std::make_unique<TProbe>(1, new TObject); },
       Kind<EClassNotRegistered>(), ""},
      {"NestedAbsentIsNotWritten", [] { return std::make_unique<TProbe>(1, nullptr); }, nullptr, ""},
      {"TooDeep", [] { return Chain(MaxObjectDepth + 1); }, Kind<EWriteError>(),
       "Objects nested deeper than 1000 levels"},
  };
  const std::vector<std::uint8_t> Before = HexBytes("'existing content'");
  for (const TWriteFailure& C : Cases) {
    std::unique_ptr<TObject> Obj = C.Make();
    TObjectStream Stream(new TMemoryStream);
    auto& Memory = static_cast<TMemoryStream&>(Stream.GetStream());
    Fill(Memory, Before);
    // From here a partial write would overwrite old bytes and also move the position, so comparing
    // content and position catches both.
    Memory.SetPosition(3);  // in the middle of what is there
    try {
      Stream.WriteObject(Obj.get());
      EXPECT_FALSE(C.IsExpected) << C.Name << " was written";
    } catch (const Exception& E) {
      // Stops the test before the next line, because calling an empty std::function would itself
      // throw.
      ASSERT_TRUE(C.IsExpected) << C.Name << ": " << E.Message();
      EXPECT_TRUE(C.IsExpected(E)) << C.Name << ": " << E.Message();
      if (!C.Message.empty()) {
        EXPECT_EQ(E.Message(), C.Message) << C.Name;
      }
      EXPECT_EQ(BytesOf(Memory), Before) << C.Name;
      EXPECT_EQ(Memory.GetPosition(), 3) << C.Name;
    }
  }
}

TEST_F(ObjPerstTest, AnObjectContainingItselfIsRefused) {
  TProbe Outer(1, new TProbe(2));
  auto& Inner = ObjectAs<TProbe>(Outer.FChild);
  Inner.FChild = &Outer;
  TMemoryStream Memory;
  TObjectStream Stream(&Memory);
  // Memory is a local variable, so the object stream must not delete it.
  Stream.FOwnsStream = false;
  try {
    Stream.WriteObject(&Outer);
    ADD_FAILURE();
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Cannot write TProbe: it contains itself");
  }
  // Breaks the cycle before the destructors run; otherwise the inner probe would delete Outer,
  // which lives on the stack.
  Inner.FChild = nullptr;
  EXPECT_EQ(Memory.GetSize(), 0);
  // The same object twice side by side is no cycle.
  TProbe Shared(3);
  TProbe Pair(4, new TProbe(5, &Shared));
  // Shared is written on its own and then again inside Pair. Only an object that is still being
  // written may count as containing itself, so both writes must pass.
  Stream.WriteObject(&Shared);
  Stream.WriteObject(&Pair);
  // Shared is a local too and must be detached before Pair deletes its chain of children.
  ObjectAs<TProbe>(Pair.FChild).FChild = nullptr;
}

TEST_F(ObjPerstTest, DeepestNestingAllowedRoundTrips) {
  std::unique_ptr<TProbe> Deep = Chain(MaxObjectDepth);
  std::unique_ptr<TObject> Copy = CloneObj(Deep.get());
  int Depth = 0;
  // Counts by following the children, so a copy that lost its innermost levels would be noticed.
  for (auto* P = static_cast<TProbe*>(Copy.get()); P != nullptr; P = static_cast<TProbe*>(P->FChild)) ++Depth;
  EXPECT_EQ(Depth, MaxObjectDepth);
}

TEST_F(ObjPerstTest, NestingBeyondTheLimitIsAReadErrorNotAStackOverflow) {
  std::string Bytes;
  // Makes MaxObjectDepth + 1 record starts, each announcing a child. The data then ends, so
  // without the depth check the result would be a plain read error; comparing the message tells
  // the two apart.
  for (int K = 0; K <= MaxObjectDepth; ++K) Bytes += std::string(ProbeHeader) + " 02 00 09 ";
  try {
    ReadRecord(HexBytes(Bytes));
    ADD_FAILURE();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Object records nested deeper than 1000 levels");
  }
}

// A byte stream that cannot grow beyond Limit bytes, as a full disk.
class TShortStream : public TMemoryStream {
public:
  explicit TShortStream(std::int64_t ALimit) : FLimit(ALimit) {}
  std::int64_t Write(const void* Buffer, std::int64_t Count) override {
    // Takes only what fits before the limit and returns that count. With a limit of 1000 and the
    // position at 4, a write of 8000 bytes takes 996; at or beyond the limit it takes 0. Count
    // must not be negative, since std::clamp needs its lower bound to be no greater than its upper
    // one.
    return TMemoryStream::Write(Buffer, std::clamp<std::int64_t>(FLimit - GetPosition(), 0, Count));
  }

private:
  // An absolute position in the stream, not a number of bytes still to be written.
  std::int64_t FLimit;
};

TEST_F(ObjPerstTest, ByteStreamTakingFewerBytesIsRestored) {
  // Owned by Stream from the next line on; the plain pointer serves to inspect the bytes
  // afterwards.
  auto* Short = new TShortStream(1000);
  TObjectStream Stream(Short);
  TProbe Probe(1, new TMemoryStream);
  static_cast<TMemoryStream*>(Probe.FChild)->SetSize(8000);
  const std::vector<std::uint8_t> Before = HexBytes("'0123456789'");
  // The qualified call goes past the limiting override and lays down the old content directly.
  Short->TMemoryStream::Write(Before.data(), 10);
  Short->SetPosition(4);
  try {
    Stream.WriteObject(&Probe);
    ADD_FAILURE();
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Stream write error");
  }
  EXPECT_EQ(BytesOf(*Short), Before);
  EXPECT_EQ(Short->GetPosition(), 4);
}

// --- Unit functions ---------------------------------------------------------------------

TEST_F(ObjPerstTest, CloneIsDeep) {
  TProbe Probe(7, new TProbe(8));
  std::unique_ptr<TObject> Copy = CloneObj(&Probe);
  auto& Clone = ObjectAs<TProbe>(Copy.get());
  EXPECT_NE(&Clone, &Probe);
  EXPECT_EQ(Clone.FValue, 7);
  ASSERT_NE(Clone.FChild, nullptr);
  EXPECT_NE(Clone.FChild, Probe.FChild);
  EXPECT_EQ(ObjectAs<TProbe>(Clone.FChild).FValue, 8);
  EXPECT_TRUE(ObjectsEqual(&Probe, &Clone));
  Clone.FValue = 9;
  EXPECT_FALSE(ObjectsEqual(&Probe, &Clone));
  // Cloning null gives the same kind of error as writing null to a stream.
  EXPECT_THROW(CloneObj(nullptr), EWriteError);
}

TEST_F(ObjPerstTest, ObjectsOfDifferentClassesDiffer) {
  TProbe Probe(1);
  TVersioned Versioned;
  // The value is the same as in Probe, so only the class can make the two differ.
  Versioned.FValue = 1;
  EXPECT_FALSE(ObjectsEqual(&Probe, &Versioned));
  TProbeChild Unregistered;
  // A class without a registration raises an error instead of counting as unequal.
  EXPECT_THROW(ObjectsEqual(&Probe, &Unregistered), EClassNotRegistered);
}

TEST_F(ObjPerstTest, StreamsEqualComparesBytesAndLeavesThePositions) {
  TMemoryStream A, B;
  EXPECT_TRUE(StreamsEqual(A, B));
  Fill(A, HexBytes("01 02 03 04"));
  Fill(B, HexBytes("01 02 03"));
  A.SetPosition(2);
  EXPECT_FALSE(StreamsEqual(A, B));
  EXPECT_EQ(A.GetPosition(), 2);  // sizes differ: nothing read
  Fill(B, HexBytes("01 02 07 04"));
  EXPECT_FALSE(StreamsEqual(A, B));
  // The third byte is the first to differ, 03 against 07, and both streams stop just behind it.
  // Callers that need the old positions must save them.
  EXPECT_EQ(A.GetPosition(), 3);
  EXPECT_EQ(B.GetPosition(), 3);
  Fill(B, HexBytes("01 02 03 04"));
  EXPECT_TRUE(StreamsEqual(A, B));
  EXPECT_EQ(A.GetPosition(), 4);
}

// Runs each file test twice. The parameter is passed on to the file functions: true goes through a
// memory stream, false works on the file directly.
class ObjectFileTest : public ObjPerstTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() /
             ("varnak-objfile-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    std::filesystem::create_directories(Folder);
    Name = (Folder / "object.dat").string();
  }
  void TearDown() override {
    std::filesystem::remove_all(Folder);
    // This override replaces the one of the base class, so the check for leaked probes has to be
    // called explicitly.
    ObjPerstTest::TearDown();
  }
  std::size_t FilesInFolder() const {
    // Counts the direct entries only. The tests use it to see that no temporary file stays beside
    // the object file.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
  }

  std::filesystem::path Folder;
  std::string Name;
};

TEST_P(ObjectFileTest, WritesAndReadsTheFirstRecord) {
  TProbe Probe(42, new TProbe(43));
  WriteObjectToFile(&Probe, Name, GetParam());
  std::unique_ptr<TObject> Read = ReadObjectFromFile(Name, GetParam());
  EXPECT_TRUE(ObjectsEqual(&Probe, Read.get()));
  // Reading in the other mode shows that both modes share one file format.
  std::unique_ptr<TObject> Other = ReadObjectFromFile(Name, !GetParam());
  EXPECT_TRUE(ObjectsEqual(&Probe, Other.get()));
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_P(ObjectFileTest, FailedWriteLeavesTheOldFile) {
  TProbe Old(1);
  WriteObjectToFile(&Old, Name, GetParam());
  ::chmod(Name.c_str(), 0640);
  TMemoryStream Before;
  Before.LoadFromFile(Name);
  TProbe Bad(2, new TFailing);
  // The failure comes from the nested child, after the outer probe's own value has been passed to
  // the writer.
  EXPECT_THROW(WriteObjectToFile(&Bad, Name, GetParam()), EConvertError);
  TMemoryStream After;
  After.LoadFromFile(Name);
  EXPECT_TRUE(StreamsEqual(Before, After));
  EXPECT_EQ(FilesInFolder(), 1u) << "the temporary file must go";
  TProbe New(3);
  WriteObjectToFile(&New, Name, GetParam());
  struct stat Status;
  ASSERT_EQ(::stat(Name.c_str(), &Status), 0);
  // The mask removes the file type bits, which st_mode holds as well.
  EXPECT_EQ(Status.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
  EXPECT_EQ(ObjectAs<TProbe>(ReadObjectFromFile(Name, GetParam()).get()).FValue, 3);
}

TEST_P(ObjectFileTest, MissingFilesAndFoldersAreFileErrors) {
  EXPECT_THROW(ReadObjectFromFile(Name, GetParam()), EFOpenError);
  TProbe Probe(1);
  // The folder in between does not exist, and writing must not create it.
  EXPECT_THROW(WriteObjectToFile(&Probe, (Folder / "no" / "such.dat").string(), GetParam()), EFCreateError);
}

// A folder's size reads as 2^63 - 1 in memory-stream mode (std::bad_alloc
// before); both modes give the stream error for anything but a regular file.
TEST_P(ObjectFileTest, AFolderOrAPipeIsAStreamError) {
  const std::string Pipe = (Folder / "pipe").string();
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  // Nothing writes to the pipe, so an ordinary blocking open for reading would wait forever. The
  // error has to come without such a wait.
  for (const std::string& Place : {Folder.string(), Pipe}) {
    try {
      ReadObjectFromFile(Place, GetParam());
      ADD_FAILURE() << Place << " was read";
    } catch (const EReadError& Error) {
      EXPECT_STREQ(Error.what(), "Stream read error") << Place;
    }
  }
}

// The error named the temporary file beside it. Root writes wherever the
// permissions say no, so a root run tries as the user nobody.
TEST_P(ObjectFileTest, WritingOverAReadOnlyFileNamesIt) {
  TProbe Old(1);
  WriteObjectToFile(&Old, Name, GetParam());
  ASSERT_EQ(::chmod(Name.c_str(), 0444), 0);
  // The folder is open to everybody, so that creating a file in it works even for another user and
  // only the file's own permissions can cause the refusal.
  ASSERT_EQ(::chmod(Folder.c_str(), 0777), 0);
  // Returns a number instead of using test macros, because it may run in a child process whose
  // only report is its exit status.
  const auto Attempt = [&]() -> int {
    TProbe New(2);
    try {
      WriteObjectToFile(&New, Name, GetParam());
    } catch (const EFCreateError& Error) {
      return std::string(Error.what()).find("\"" + Name + "\"") != std::string::npos ? 0 : 1;
    } catch (...) {
      return 2;
    }
    return 3;
  };
  int Result = 0;
  if (::getuid() != 0) {
    Result = Attempt();
  } else {
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    // Changing the user happens in a child process, as the test process could not get its root
    // rights back. _exit ends the child without running the rest of the tests or the exit handlers
    // inherited from the parent.
    if (Child == 0) _exit(::setuid(65534) == 0 ? Attempt() : 4);
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    Result = WEXITSTATUS(Status);
  }
  EXPECT_EQ(Result, 0) << "1: another file named, 2: another error, 3: written, 4: no user nobody";
  EXPECT_EQ(FilesInFolder(), 1u);
  // The old value 1 is still there, so the refused write changed nothing.
  EXPECT_EQ(ObjectAs<TProbe>(ReadObjectFromFile(Name, GetParam()).get()).FValue, 1);
}

TEST_P(ObjectFileTest, ObjectStreamOverAFileHoldsSeveralRecords) {
  {
    // The inner block closes the file before it is opened again for reading.
    TObjectStream Stream(Name, fmCreate);
    TProbe First(1), Second(2, new TProbe(3));
    Stream.WriteObject(&First);
    Stream.WriteObject(&Second);
  }
  // Here the parameter selects the mode for opening the file, since no memory stream is involved;
  // reading must work in both modes.
  TObjectStream Stream(Name, GetParam() ? fmOpenReadWrite : fmOpenRead);
  EXPECT_EQ(ObjectAs<TProbe>(Stream.ReadObject().get()).FValue, 1);
  EXPECT_FALSE(Stream.GetEndOfStream());
  EXPECT_EQ(ObjectAs<TProbe>(Stream.ReadObject().get()).FValue, 2);
  EXPECT_TRUE(Stream.GetEndOfStream());
  EXPECT_THROW(TObjectStream((Folder / "missing.dat").string(), fmOpenRead), EFOpenError);
}

INSTANTIATE_TEST_SUITE_P(FileOrMemory, ObjectFileTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "ThroughMemory" : "StraightToFile"; });

// --- Platform classes ---------------------------------------------------------------------

TEST_F(ObjPerstTest, MemoryStreamRecord) {
  TMemoryStream Memory;
  Memory.WriteBuffer("abc", 3);
  EXPECT_EQ(HexText(RecordOf(&Memory)),
            HexText(HexBytes("54 50 46 30 06 0D 'TMemoryStream' 01 00 02 03 'abc'")));
  // The position stood behind the three bytes before. The record nevertheless holds the content
  // from its start, and the source is left at 0.
  EXPECT_EQ(Memory.GetPosition(), 0);
  std::unique_ptr<TObject> Copy = CloneObj(&Memory);
  auto& Read = ObjectAs<TMemoryStream>(Copy.get());
  EXPECT_EQ(BytesOf(Read), HexBytes("'abc'"));
  EXPECT_EQ(Read.GetPosition(), 0);
  ExpectEveryDamageIsClean(RecordOf(&Memory));
}

TEST_F(ObjPerstTest, PictureRecordsHoldTheDataForm) {
  // The smallest core-header bitmap: 26 bytes.
  const std::string Image = "'BM' 1A 00 00 00 00 00 00 00 1A 00 00 00 0C 00 00 00 02 00 03 00 01 00 18 00";
  TBitmap Bitmap;
  TMemoryStream File;
  Fill(File, HexBytes(Image));
  Bitmap.LoadFromStream(File);
  const std::vector<std::uint8_t> Record = RecordOf(&Bitmap);
  // The block is 1E, that is 30 bytes: a four-byte length of 26 and the 26 bytes of the image.
  EXPECT_EQ(HexText(Record),
            HexText(HexBytes("54 50 46 30 06 07 'TBitmap' 01 00 02 1E 1A 00 00 00 " + Image)));
  std::unique_ptr<TObject> Copy = ReadRecord(Record);
  EXPECT_EQ(ObjectAs<TBitmap>(Copy.get()).GetWidth(), 2);
  EXPECT_EQ(ObjectAs<TBitmap>(Copy.get()).GetHeight(), 3);
  ExpectEveryDamageIsClean(Record);

  TMetafile Metafile;
  // An empty metafile gives a block of 4 bytes holding just the length field, whose value 4 is its
  // own size; the bitmap's length of 26 leaves its field out.
  EXPECT_EQ(HexText(RecordOf(&Metafile)),
            HexText(HexBytes("54 50 46 30 06 09 'TMetafile' 01 00 02 04 04 00 00 00")));
  std::vector<std::uint8_t> Bad = RecordOf(&Bitmap);
  // Index 21 follows 13 bytes of signature and name, 2 of version, 2 for the block size and 4 for
  // the image length.
  Bad[21] = 'X';  // the image's signature
  EXPECT_THROW(ReadRecord(Bad), EInvalidGraphic);
}

TEST_F(ObjPerstTest, PayloadProceduresCheckTheClass) {
  TProbe Probe;
  TObjectStream Stream(new TMemoryStream);
  TMemoryStream Scratch;
  TObjectWriter Writer(Stream, Scratch);
  // The procedures accept any TObject pointer, so they have to check the class themselves before
  // using the object as a graphic or a memory stream.
  EXPECT_THROW(WriteGraphic(&Probe, Writer), EInvalidCast);
  EXPECT_THROW(WriteMemoryStream(&Probe, Writer), EInvalidCast);
}

}  // namespace
}  // namespace quillet
