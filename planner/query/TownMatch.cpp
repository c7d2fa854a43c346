/*
 * Finds the stored town that typed text means by trying looser rules in turn: the stored spelling,
 * the folded spelling, whole words, beginnings of words, and at last suggestions of similar names.
 * The constructor builds sorted indexes that the lookups then only read. Towns and words travel as
 * positions in FStored and FWords, so reordering either vector after construction would break the
 * indexes. Stored names and typed text must both be folded by FoldTownName, or their words would
 * not compare.
 */
#include "planner/query/TownMatch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <tuple>
#include <type_traits>

#include "planner/query/TownName.h"
#include "platform/Exception.h"
#include "quillet/ObjType.h"

namespace varnak {

namespace {

// Typed text past these bounds adds nothing a person would type, and keeps
// the suggestions' work bounded.
constexpr std::size_t MaxTypedWords = 8;
// Counted in bytes of the folded UTF-8 text, so a letter outside ASCII takes two or more.
constexpr std::size_t MaxComparedLetters = 32;

// Decomposition has made an accent a mark of its own by now, so dropping marks turns "é" into "e".
// Apostrophes go without leaving a gap, so "King's" stays one word, "kings".
bool Dropped(UChar32 Character) {
  return u_charType(Character) == U_NON_SPACING_MARK || u_charType(Character) == U_ENCLOSING_MARK ||
         Character == u'\'' || Character == 0x2019;
}

std::vector<std::string> Words(std::string_view Folded) {
  std::vector<std::string> Result;
  for (std::size_t Begin = 0; Begin < Folded.size();) {
    // For the last word find gives npos, which min brings back to the end of the text. Folded text
    // has single blanks between words and none at its ends, so no empty word arises.
    const std::size_t End = std::min(Folded.find(' ', Begin), Folded.size());
    Result.emplace_back(Folded.substr(Begin, End - Begin));
    Begin = End + 1;
  }
  return Result;
}

// Typed's folded words, at most MaxTypedWords of them.
std::vector<std::string> TypedWords(std::string_view Typed) {
  std::vector<std::string> Result = Words(FoldTownName(Typed));
  if (Result.size() > MaxTypedWords) Result.resize(MaxTypedWords);
  return Result;
}

// The letter edits (insert, delete, change, swap of two neighbours) from A
// to B, or Limit + 1 when it takes more.
std::size_t EditDistance(std::string_view A, std::string_view B, std::size_t Limit) {
  // Words that differ only past this length count as equal.
  A = A.substr(0, MaxComparedLetters);
  B = B.substr(0, MaxComparedLetters);
  const std::size_t Over = Limit + 1;
  // The difference in length is the least number of inserts or deletes needed, so the table can be
  // skipped.
  if ((A.size() > B.size() ? A.size() - B.size() : B.size() - A.size()) > Limit) return Over;
  // Three rows of the table, on the stack: this runs once per word of the
  // list for each typed word.
  std::array<std::size_t, MaxComparedLetters + 1> TwoBack{}, Back{}, Row{};
  // Row 0 of the table: making the first J letters of B from nothing takes J inserts.
  std::iota(Back.begin(), Back.begin() + static_cast<std::ptrdiff_t>(B.size() + 1), std::size_t{0});
  for (std::size_t I = 1; I <= A.size(); ++I) {
    Row[0] = I;
    std::size_t Least = Row[0];
    for (std::size_t J = 1; J <= B.size(); ++J) {
      const std::size_t Change = A[I - 1] == B[J - 1] ? 0 : 1;
      Row[J] = std::min({Back[J] + 1, Row[J - 1] + 1, Back[J - 1] + Change});
      // Two swapped neighbours cost one edit on top of the table two rows back. For "yrok" and
      // "york", at I = 3 and J = 3, that is 0 + 1 = 1, where changing both letters would cost 2.
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1]) Row[J] = std::min(Row[J], TwoBack[J - 2] + 1);
      Least = std::min(Least, Row[J]);
    }
    // Later rows cannot fall below this row's least value. A swap reaches two rows back, but it
    // adds one edit, and the row between is at most one higher there.
    if (Least > Limit) return Over;
    TwoBack = Back;
    Back = Row;
  }
  return std::min(Back[B.size()], Over);
}

// Word itself and every text made from it by leaving out one letter (of its
// first MaxComparedLetters). Two words one edit apart (a letter changed,
// added, left out, or two neighbours swapped) share one of these.
std::vector<std::string> OneLetterLess(std::string_view Word) {
  Word = Word.substr(0, MaxComparedLetters);
  std::vector<std::string> Texts{std::string(Word)};
  // Leaving out either letter of a double gives the same text, so one is skipped: "hall" gives
  // "hall", "all", "hll" and "hal".
  for (std::size_t Left = 0; Left < Word.size(); ++Left)
    if (Left == 0 || Word[Left] != Word[Left - 1])
      Texts.push_back(std::string(Word.substr(0, Left)) + std::string(Word.substr(Left + 1)));
  return Texts;
}

// Sorts positions and leaves Values in place, so a town keeps its number. Equal values stay in
// ascending order of position.
template <class TValue>
std::vector<std::size_t> SortedNumbers(const std::vector<TValue>& Values) {
  std::vector<std::size_t> Numbers(Values.size());
  std::iota(Numbers.begin(), Numbers.end(), std::size_t{0});
  std::stable_sort(Numbers.begin(), Numbers.end(),
                   [&](std::size_t A, std::size_t B) { return Values[A] < Values[B]; });
  return Numbers;
}

// The numbers in Sorted (sorted by Values) whose value is Sought.
template <class TValue>
std::vector<std::size_t> EqualTo(const std::vector<std::size_t>& Sorted, const std::vector<TValue>& Values,
                                 std::string_view Sought) {
  // equal_range calls the comparison both ways round, position against text and text against
  // position; the type of L tells which it is.
  const auto Range = std::equal_range(Sorted.begin(), Sorted.end(), Sought, [&](const auto& L, const auto& R) {
    if constexpr (std::is_same_v<std::decay_t<decltype(L)>, std::size_t>)
      return std::string_view(Values[L]) < R;
    else
      return L < std::string_view(Values[R]);
  });
  std::vector<std::size_t> Found(Range.first, Range.second);
  std::sort(Found.begin(), Found.end());
  return Found;
}

}  // namespace

std::string FoldTownName(std::string_view Text) {
  UErrorCode Status = U_ZERO_ERROR;
  // The normalizer is a shared instance owned by ICU and must not be deleted.
  const icu::Normalizer2* Decomposition = icu::Normalizer2::getNFKDInstance(Status);
  icu::UnicodeString Decomposed;
  if (U_SUCCESS(Status))
    Decomposed = Decomposition->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(Text.data(), static_cast<int32_t>(Text.size()))), Status);
  if (U_FAILURE(Status)) throw quillet::Exception(std::string("Town names cannot be compared: ") + u_errorName(Status));
  // Full case folding can change the length: "ß" becomes "ss".
  Decomposed.foldCase();
  icu::UnicodeString Folded;
  bool Gap = false;
  for (int32_t Index = 0; Index < Decomposed.length();) {
    const UChar32 Character = Decomposed.char32At(Index);
    // A character outside the basic plane takes two UTF-16 units, so the step depends on the
    // character.
    Index += U16_LENGTH(Character);
    if (Dropped(Character)) continue;
    // U+FFFD stands for bytes that are not UTF-8: a letter of its own.
    if (!u_isalnum(Character) && Character != 0xFFFD) {
      Gap = true;
      continue;
    }
    // A gap is written only when a letter follows it, so runs shrink to one blank and the ends
    // stay bare: "St. John's (North)" gives "st johns north".
    if (Gap && !Folded.isEmpty()) Folded.append(u' ');
    Gap = false;
    Folded.append(Character);
  }
  std::string Key;
  Folded.toUTF8String(Key);
  return Key;
}

// Members are initialised in the order of their declaration, so FStored must be declared before
// FTownWords, whose size is taken from it.
TTownMatcher::TTownMatcher(std::vector<std::string> Stored)
    : FStored(std::move(Stored)), FTownWords(FStored.size()) {
  FFolded.reserve(FStored.size());
  for (const std::string& Name : FStored) FFolded.push_back(FoldTownName(Name));
  FByStored = SortedNumbers(FStored);
  FByFolded = SortedNumbers(FFolded);
  std::vector<std::pair<std::string, std::size_t>> Occurrences;
  for (std::size_t Town = 0; Town < FFolded.size(); ++Town)
    for (std::string& Word : Words(FFolded[Town])) Occurrences.emplace_back(std::move(Word), Town);
  // Sorting by word and then town brings equal words together with their towns ascending, so the
  // loop below need only compare with the last entry.
  std::sort(Occurrences.begin(), Occurrences.end());
  for (const auto& [Word, Town] : Occurrences) {
    if (FWords.empty() || FWords.back() != Word) {
      FWords.push_back(Word);
      FWordTowns.emplace_back();
    }
    // A name that repeats a word, such as "Baden Baden", is entered once for it. FTownWords
    // therefore holds distinct words, which Nearest uses to rank.
    if (FWordTowns.back().empty() || FWordTowns.back().back() != Town) {
      FWordTowns.back().push_back(Town);
      FTownWords[Town].push_back(static_cast<TWordNumber>(FWords.size() - 1));
    }
  }
  for (TWordNumber Word = 0; Word < FWords.size(); ++Word)
    for (std::string& Left : OneLetterLess(FWords[Word])) FWordsLessOne.emplace_back(std::move(Left), Word);
  // Nearest finds its entries here by binary search and needs this order.
  std::sort(FWordsLessOne.begin(), FWordsLessOne.end());
}

const std::string& TTownMatcher::StoredName(std::size_t Town) const {
  if (Town >= FStored.size()) quillet::RaiseInvalidIndex();
  return FStored[Town];
}

TTownMatcher::TTowns TTownMatcher::TownsOfWords(const std::vector<TWordNumber>& Words) const {
  TTowns Towns;
  for (const TWordNumber Word : Words) Towns.insert(Towns.end(), FWordTowns[Word].begin(), FWordTowns[Word].end());
  // Towns that hold several of the words appear several times. The result must be ascending and
  // without repeats for set_intersection in TownsOfEveryWord.
  std::sort(Towns.begin(), Towns.end());
  Towns.erase(std::unique(Towns.begin(), Towns.end()), Towns.end());
  return Towns;
}

// Intersects the towns that WordsOf gives for each typed word, so the order in which the words
// were typed does not matter. WordsOf must return its towns in ascending order. With no typed
// words the result is empty.
template <class TWordsOf>
TTownMatcher::TTowns TTownMatcher::TownsOfEveryWord(const std::vector<std::string>& Typed, TWordsOf WordsOf) const {
  TTowns Towns;
  for (std::size_t Index = 0; Index < Typed.size(); ++Index) {
    TTowns Holding = WordsOf(Typed[Index]);
    if (Index == 0) {
      Towns = std::move(Holding);
    } else {
      TTowns Both;
      std::set_intersection(Towns.begin(), Towns.end(), Holding.begin(), Holding.end(), std::back_inserter(Both));
      Towns = std::move(Both);
    }
    // Further words can only narrow the set, so an empty one is final.
    if (Towns.empty()) break;
  }
  return Towns;
}

// Callers pass at least one town; an empty list would come back as ambiguous without suggestions.
TTownMatch TTownMatcher::Chosen(TTowns Towns, std::size_t TypedLength) const {
  if (Towns.size() == 1) return {TTownFound::Town, Towns.front(), {}};
  // The names nearest the typed text in length first: the fewest words it
  // leaves out.
  const auto Order = [&](std::size_t Town) {
    // Lengths are those of the folded names: for "york" (4), "new york" (8) is 4 away and comes
    // before "york north" (10), which is 6 away.
    const std::size_t Length = FFolded[Town].size();
    return std::tuple(Length > TypedLength ? Length - TypedLength : TypedLength - Length, std::string_view(FStored[Town]));
  };
  std::stable_sort(Towns.begin(), Towns.end(), [&](std::size_t A, std::size_t B) { return Order(A) < Order(B); });
  if (Towns.size() > MaxTownSuggestions) Towns.resize(MaxTownSuggestions);
  return {TTownFound::Ambiguous, 0, std::move(Towns)};
}

TTownMatch TTownMatcher::Find(std::string_view Typed) const {
  const std::string Stored = ReadTownName(Typed);
  if (Stored.empty()) return {};
  // The stored spelling is tried first so that a town typed exactly is found even when another
  // name folds to the same text, as "Köln" and "Koln" do.
  if (const TTowns Exact = EqualTo(FByStored, FStored, Stored); !Exact.empty()) return Chosen(Exact, 0);
  const std::string Folded = FoldTownName(Typed);
  // Text made up of punctuation folds to nothing and gets the default match, without suggestions.
  if (Folded.empty()) return {};
  if (TTowns Same = EqualTo(FByFolded, FFolded, Folded); !Same.empty()) return Chosen(std::move(Same), Folded.size());
  const std::vector<std::string> Typing = TypedWords(Typed);
  // Every typed word must be a whole word of the name: "york" finds "New York", while "yor" has to
  // wait for the next rule.
  TTowns Whole = TownsOfEveryWord(Typing, [&](const std::string& Word) {
    const auto Found = std::lower_bound(FWords.begin(), FWords.end(), Word);
    if (Found == FWords.end() || *Found != Word) return TTowns();
    return FWordTowns[static_cast<std::size_t>(Found - FWords.begin())];
  });
  if (!Whole.empty()) return Chosen(std::move(Whole), Folded.size());
  TTowns Begun = TownsOfEveryWord(Typing, [&](const std::string& Word) {
    std::vector<TWordNumber> Beginning;
    // Words with a common beginning are neighbours in sorted order, so the scan stops at the first
    // that differs.
    for (auto Found = std::lower_bound(FWords.begin(), FWords.end(), Word);
         Found != FWords.end() && Found->starts_with(Word); ++Found)
      Beginning.push_back(static_cast<TWordNumber>(Found - FWords.begin()));
    return TownsOfWords(Beginning);
  });
  if (!Begun.empty()) return Chosen(std::move(Begun), Folded.size());
  return {TTownFound::Unknown, 0, Nearest(Typing)};
}

std::vector<std::size_t> TTownMatcher::Matching(std::string_view Typed) const {
  const std::vector<std::string> Typing = TypedWords(Typed);
  // Text without words sets no filter, so the whole list is returned in stored order.
  if (Typing.empty()) {
    std::vector<std::size_t> All(FStored.size());
    std::iota(All.begin(), All.end(), std::size_t{0});
    return All;
  }
  return TownsOfEveryWord(Typing, [&](const std::string& Word) {
    std::vector<TWordNumber> Holding;
    // A match may lie inside a word, where the sorted order does not help, so this reads the whole
    // word list: "or" finds "york".
    for (TWordNumber Number = 0; Number < FWords.size(); ++Number)
      if (FWords[Number].find(Word) != std::string::npos) Holding.push_back(Number);
    return TownsOfWords(Holding);
  });
}

std::vector<std::size_t> TTownMatcher::Nearest(const std::vector<std::string>& Typed) const {
  std::size_t Letters = 0;
  for (const std::string& Word : Typed) Letters += std::min(Word.size(), MaxComparedLetters);
  // About one edit in three letters, and at least one.
  const std::size_t Limit = std::max<std::size_t>(1, (Letters + 2) / 3);
  // The edits from each typed word to the words of the list that begin
  // with it (none) or lie one edit from it; every other word counts as
  // too far. So the work is a few binary searches per typed word, however
  // many words the list holds.
  std::vector<std::vector<std::size_t>> Edits(Typed.size(), std::vector<std::size_t>(FWords.size(), Limit + 1));
  for (std::size_t Index = 0; Index < Typed.size(); ++Index) {
    const std::string& Word = Typed[Index];
    for (auto Found = std::lower_bound(FWords.begin(), FWords.end(), Word);
         Found != FWords.end() && Found->starts_with(Word); ++Found)
      Edits[Index][static_cast<std::size_t>(Found - FWords.begin())] = 0;
    for (const std::string& Left : OneLetterLess(Word)) {
      auto Found = std::lower_bound(FWordsLessOne.begin(), FWordsLessOne.end(), Left,
                                    [](const auto& Entry, const std::string& Sought) { return Entry.first < Sought; });
      for (; Found != FWordsLessOne.end() && Found->first == Left; ++Found) {
        std::size_t& Edit = Edits[Index][Found->second];
        // Sharing a shortened text does not prove a single edit: "abc" and "bca" share "bc" but
        // are two edits apart, so the distance is measured. The minimum keeps a 0 already set for
        // a word that begins with the typed one.
        Edit = std::min(Edit, EditDistance(Word, FWords[Found->second], Limit));
      }
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> Scored;  // (edits, town)
  for (std::size_t Town = 0; Town < FStored.size(); ++Town) {
    std::size_t Total = 0;
    for (std::size_t Index = 0; Index < Typed.size() && Total <= Limit; ++Index) {
      // A typed word with no close word in the town adds Limit + 1, which alone rules the town
      // out. Two typed words may count the same word of the town.
      std::size_t Least = Limit + 1;
      for (const TWordNumber Word : FTownWords[Town]) Least = std::min(Least, Edits[Index][Word]);
      Total += Least;
    }
    if (Total <= Limit) Scored.emplace_back(Total, Town);
  }
  // Among equal edits, names with fewer distinct words come first, then the stored spelling
  // decides, so the order is predictable.
  const auto Order = [&](const auto& Pair) {
    return std::tuple(Pair.first, FTownWords[Pair.second].size(), std::string_view(FStored[Pair.second]));
  };
  const std::size_t Kept = std::min(Scored.size(), MaxTownSuggestions);
  std::partial_sort(Scored.begin(), Scored.begin() + static_cast<std::ptrdiff_t>(Kept), Scored.end(),
                    [&](const auto& A, const auto& B) { return Order(A) < Order(B); });
  std::vector<std::size_t> Towns;
  for (std::size_t Index = 0; Index < Kept; ++Index) Towns.push_back(Scored[Index].second);
  return Towns;
}

// Towns must be the matcher that produced Match, since the suggestions are positions in its list.
// A match that found its town is refused with an exception.
std::string TownRefusal(const TTownMatcher& Towns, const TTownMatch& Match, std::string_view Typed) {
  if (Match.Found == TTownFound::Town) throw quillet::Exception("A town that was found is not refused");
  return "The town '" + ShownTownName(ReadTownName(Typed)) + "' " +
         (Match.Found == TTownFound::Ambiguous ? "is ambiguous" : "is not in the timetables") +
         Suggested(Towns, Match.Suggestions);
}

// Two suggestions X and Y read ". Did you mean: X, Y?"; without suggestions the text is empty, so
// a message can append the result as it is.
std::string Suggested(const TTownMatcher& Towns, const std::vector<std::size_t>& Suggestions) {
  std::string Text;
  for (std::size_t Index = 0; Index < Suggestions.size(); ++Index)
    Text += (Index == 0 ? ". Did you mean: " : ", ") + ShownTownName(Towns.StoredName(Suggestions[Index]));
  return Suggestions.empty() ? Text : Text + '?';
}

}  // namespace varnak
