#include "planner/query/TownMatch.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "quillet/ObjType.h"

namespace varnak {
namespace {

// Stored names, as routestowns holds them.
const std::vector<std::string> Stored = {
    "Flushing-Main_St", "Atlantic_Terminal", "Atlantic_Av-Barclays_Ctr", "86_St_(4_5_6)", "86_St_(R)",
    "86_St_(N)",        "Zürich_Hbf",        "Saint-Étienne",            "Main_St",       "Oak_Hill",
    "oak_hill",         "Port_Ellin",        "Fennick",
};

// What Typed finds, as text: the stored name, or "ambiguous: A|B" and
// "unknown: A|B" with the towns suggested.
std::string Found(const TTownMatcher& Towns, std::string_view Typed) {
  const TTownMatch Match = Towns.Find(Typed);
  if (Match.Found == TTownFound::Town) return Towns.StoredName(Match.Town);
  std::string Text = Match.Found == TTownFound::Ambiguous ? "ambiguous:" : "unknown:";
  for (std::size_t Index = 0; Index < Match.Suggestions.size(); ++Index)
    Text += (Index == 0 ? " " : "|") + Towns.StoredName(Match.Suggestions[Index]);
  return Text;
}

struct TLookupCase {
  std::string Typed, Expected;
};

// The case's name in the test's name: what was typed.
void PrintTo(const TLookupCase& Case, std::ostream* Stream) { *Stream << '"' << Case.Typed << '"'; }

class TownLookup : public testing::TestWithParam<TLookupCase> {};

TEST_P(TownLookup, FindsTheTownPeopleMean) {
  static const TTownMatcher Towns(Stored);
  EXPECT_EQ(Found(Towns, GetParam().Typed), GetParam().Expected) << '"' << GetParam().Typed << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TownLookup,
    testing::Values(
        // The stored name, and the typed forms of today's rule.
        TLookupCase{"Port_Ellin", "Port_Ellin"}, TLookupCase{" Port Ellin ", "Port_Ellin"},
        // Case.
        TLookupCase{"port ellin", "Port_Ellin"}, TLookupCase{"FENNICK", "Fennick"},
        // Accents, typed or left out.
        TLookupCase{"saint etienne", "Saint-Étienne"}, TLookupCase{"SAINT ÉTIENNE", "Saint-Étienne"},
        TLookupCase{"zurich hbf", "Zürich_Hbf"}, TLookupCase{"Zu\xCC\x88rich Hbf", "Zürich_Hbf"},
        // Hyphens, underscores and blanks, and brackets.
        TLookupCase{"flushing_main_st", "Flushing-Main_St"}, TLookupCase{"Saint_Etienne", "Saint-Étienne"},
        TLookupCase{"Port-Ellin", "Port_Ellin"}, TLookupCase{"86 st 4 5 6", "86_St_(4_5_6)"},
        // Words in any order, some of them, or their beginnings.
        TLookupCase{"flushing main", "Flushing-Main_St"}, TLookupCase{"main st flushing", "Flushing-Main_St"},
        TLookupCase{"terminal atlantic", "Atlantic_Terminal"}, TLookupCase{"atl term", "Atlantic_Terminal"},
        TLookupCase{"86 st r", "86_St_(R)"}, TLookupCase{"barclays", "Atlantic_Av-Barclays_Ctr"},
        // A whole name beats a name that holds its words.
        TLookupCase{"main st", "Main_St"},
        // The stored name beats names that differ from it only in case.
        TLookupCase{"Oak Hill", "Oak_Hill"}, TLookupCase{"oak hill", "oak_hill"},
        TLookupCase{"OAK HILL", "ambiguous: Oak_Hill|oak_hill"},
        // Ambiguous: the closest names first.
        TLookupCase{"atlantic", "ambiguous: Atlantic_Terminal|Atlantic_Av-Barclays_Ctr"},
        TLookupCase{"86 st", "ambiguous: 86_St_(N)|86_St_(R)|86_St_(4_5_6)"},
        // Unknown: the nearest names, or none when nothing is near.
        TLookupCase{"atlantc terminal", "unknown: Atlantic_Terminal"},
        TLookupCase{"flsuhing", "unknown: Flushing-Main_St"}, TLookupCase{"Fenwick", "unknown: Fennick"},
        TLookupCase{"Zembla", "unknown:"}, TLookupCase{"", "unknown:"}, TLookupCase{" - ", "unknown:"}));

TEST(FoldTownName, CaseAccentsAndSeparatorsDoNotCount) {
  const struct {
    std::string Text, Folded;
  } Cases[] = {
      {"Flushing-Main St", "flushing main st"}, {" FLUSHING__MAIN ST.", "flushing main st"},
      {"Zürich Hbf", "zurich hbf"},             {"86 St (4 5 6)", "86 st 4 5 6"},
      {"Straße", "strasse"},                    {"St. John's Pl", "st johns pl"},
      {"", ""},                                 {"\xFF", "\xEF\xBF\xBD"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FoldTownName(Case.Text), Case.Folded) << Case.Text;
}

TEST(TownRefusal, NamesTheTownAndSuggestsTheNearest) {
  const TTownMatcher Towns(Stored);
  const struct {
    std::string Typed, Message;
  } Cases[] = {
      {"atlantc_terminal", "The town 'atlantc terminal' is not in the timetables. Did you mean: Atlantic Terminal?"},
      {"Zembla", "The town 'Zembla' is not in the timetables"},
      {"atlantic", "The town 'atlantic' is ambiguous. Did you mean: Atlantic Terminal, Atlantic Av-Barclays Ctr?"},
  };
  for (const auto& Case : Cases) {
    try {
      FindTownOrRaise<quillet::Exception>(Towns, Case.Typed);
      ADD_FAILURE() << Case.Typed << " was found";
    } catch (const quillet::Exception& Error) {
      EXPECT_EQ(std::string(Error.what()), Case.Message);
    }
  }
  EXPECT_EQ(Towns.StoredName(FindTownOrRaise<quillet::Exception>(Towns, "port ellin")), "Port_Ellin");
}

TEST(TownMatcher, MatchingOffersTheTownsThatHoldEveryTypedWord) {
  const TTownMatcher Towns(Stored);
  const struct {
    std::string Typed;
    std::vector<std::size_t> Towns;
  } Cases[] = {
      {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"lant", {1, 2}},          // inside a word
      {"st 86", {3, 4, 5}},      // in any order
      {"ETIEN", {7}},            // without regard to case or accents
      {"main-st", {0, 8}},       // hyphens as blanks
      {"lant zz", {}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Towns.Matching(Case.Typed), Case.Towns) << Case.Typed;
}

TEST(TownMatcher, StoredNameOutsideTheListIsRefused) {
  const TTownMatcher Towns(Stored);
  EXPECT_THROW((void)Towns.StoredName(Stored.size()), quillet::EInvalidIndex);
}

}  // namespace
}  // namespace varnak
