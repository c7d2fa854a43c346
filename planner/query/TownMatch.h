#pragma once
// Towns found from what people type. A typed town is looked up by one rule
// in every front end (the command line, the query server, the search
// window's town lists): the stored name itself first (ReadTownName), then
// the name folded so that case, accents and the difference between blanks,
// underscores and hyphens do not count, then the typed words in any order.
// A name that fits several towns, or none, is refused with the nearest
// names suggested.
//
// The folded keys of a list of towns are built once (TTownMatcher) and
// then serve any number of questions; a question costs a few binary
// searches and the towns it finds, never a pass over every name, except
// for the suggestions of an unknown name, which adds a pass over the towns'
// word numbers. Suggested are towns whose every typed word begins one of
// their words or lies one letter edit from one (a letter changed, added,
// left out, or two neighbours swapped), at most one edit in three letters
// in all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnak {

// Text as towns are compared: compatibility-decomposed and case-folded, with
// accents (combining marks) and apostrophes dropped, and every run of other
// characters that are neither letters nor digits (blanks, underscores,
// hyphens, brackets, full stops, slashes) one blank between words.
// "Flushing-Main St", "flushing_main_st" and " FLUSHING MAIN ST." all give
// "flushing main st"; "Zürich Hbf" gives "zurich hbf". Raises
// quillet::Exception when the Unicode library cannot normalise (a broken
// installation). Bytes that are not UTF-8 count as one unknown letter each.
std::string FoldTownName(std::string_view Text);

enum class TTownFound { Town, Ambiguous, Unknown };

// What a typed name finds among the towns of a TTownMatcher. Town numbers
// are positions in the list the matcher was built from.
struct TTownMatch {
  TTownFound Found = TTownFound::Unknown;
  std::size_t Town = 0;  // the town found; only when Found is Town
  // Ambiguous: towns that fit, the closest first; Unknown: the towns of the
  // nearest names, nearest first (none when no name is near). At most
  // MaxTownSuggestions.
  std::vector<std::size_t> Suggestions;
};

inline constexpr std::size_t MaxTownSuggestions = 5;

class TTownMatcher {
public:
  // Builds the keys of the towns Stored (stored names, as routestowns holds
  // them; each once). The matcher keeps its own copy and is never changed
  // after, so any number of threads may ask it at once.
  explicit TTownMatcher(std::vector<std::string> Stored);

  std::size_t Count() const noexcept { return FStored.size(); }
  // REQUIRES: Town < Count() (raises quillet::EInvalidIndex).
  const std::string& StoredName(std::size_t Town) const;

  // The town typed as Typed, by the first of these rules that finds any:
  // 1. its stored name is ReadTownName(Typed) (always one town);
  // 2. its folded name is Typed's folded name;
  // 3. every word of Typed (folded) is a word of its name, in any order;
  // 4. every word of Typed begins a word of its name ("atl term" finds
  //    "Atlantic Terminal").
  // One town found by a rule is the town; several are Ambiguous; none by
  // any rule is Unknown, with the towns suggested whose words are fewest
  // letter edits away (see above). An empty or blank text is Unknown with nothing
  // suggested.
  TTownMatch Find(std::string_view Typed) const;

  // The towns, in list order, whose name holds each word of Typed (folded)
  // inside one of its words, in any order: what a list narrowed as the user
  // types offers. All towns for an empty or blank text.
  std::vector<std::size_t> Matching(std::string_view Typed) const;

private:
  using TWordNumber = std::uint32_t;
  using TTowns = std::vector<std::size_t>;  // ascending town numbers

  // The towns that hold any of Words.
  TTowns TownsOfWords(const std::vector<TWordNumber>& Words) const;
  // The towns that hold, for each word of Typed, a town word that WordsOf
  // finds for it (WordsOf gives the towns for one typed word).
  template <class TWordsOf>
  TTowns TownsOfEveryWord(const std::vector<std::string>& Typed, TWordsOf WordsOf) const;
  TTownMatch Chosen(TTowns Towns, std::size_t TypedLength) const;
  std::vector<std::size_t> Nearest(const std::vector<std::string>& Typed) const;

  std::vector<std::string> FStored;  // by town number
  std::vector<std::string> FFolded;  // by town number
  std::vector<std::size_t> FByStored, FByFolded;  // town numbers sorted by stored, by folded name
  std::vector<std::string> FWords;   // every distinct folded word, sorted
  std::vector<TTowns> FWordTowns;    // by word number: the towns that hold it
  std::vector<std::vector<TWordNumber>> FTownWords;  // by town number: its words
  // Every word and each text made from it by leaving out one letter, with
  // the word's number, sorted: the words one edit from a typed word.
  std::vector<std::pair<std::string, TWordNumber>> FWordsLessOne;
};

// The message that refuses Typed for Match: "The town 'NAME' is not in the
// timetables" for an unknown name, "The town 'NAME' is ambiguous" for one
// that fits several towns, NAME being Typed as people read it
// (ShownTownName of ReadTownName); then, when any town is suggested,
// ". Did you mean: A, B, C?" with their names as people read them.
// REQUIRES: Match.Found is not Town (raises quillet::Exception).
std::string TownRefusal(const TTownMatcher& Towns, const TTownMatch& Match, std::string_view Typed);

// ". Did you mean: A, B, C?" with the names of the towns Suggestions as
// people read them (ShownTownName), or nothing when there is none.
// REQUIRES: every number is below Towns.Count() (raises quillet::EInvalidIndex).
std::string Suggested(const TTownMatcher& Towns, const std::vector<std::size_t>& Suggestions);

// The town number of Typed among Towns; raises TError(TownRefusal(...))
// when it names no one town.
template <class TError>
std::size_t FindTownOrRaise(const TTownMatcher& Towns, std::string_view Typed) {
  const TTownMatch Match = Towns.Find(Typed);
  if (Match.Found != TTownFound::Town) throw TError(TownRefusal(Towns, Match, Typed));
  return Match.Town;
}

}  // namespace varnak
