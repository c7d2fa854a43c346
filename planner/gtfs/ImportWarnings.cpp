/*
 * Collects warnings in one list of kinds, searched linearly by name; counts are exact while the
 * stored places are capped.
 */
#include "planner/gtfs/ImportWarnings.h"

#include <algorithm>

namespace varnak {

void TImportWarnings::Add(const QString& Kind, const QString& Place) {
  auto Found = std::find_if(FKinds.begin(), FKinds.end(), [&](const TKind& Known) { return Known.Name == Kind; });
  if (Found == FKinds.end()) Found = FKinds.insert(FKinds.end(), TKind{Kind, 0, {}});
  ++Found->Count;
  if (Found->Examples.size() < ExamplesPerKind) Found->Examples << Place;
}

void TImportWarnings::Append(const TImportWarnings& Other) {
  for (const TKind& Kind : Other.FKinds) {
    for (const QString& Example : Kind.Examples) Add(Kind.Name, Example);
    auto Found = std::find_if(FKinds.begin(), FKinds.end(), [&](const TKind& Known) { return Known.Name == Kind.Name; });
    // The Add calls above have counted the stored places only, so the rest is added here: a kind
    // with Count 10 and three places gets 3 from Add and 7 now. Found is valid because Add stores
    // a place with a kind's first warning.
    Found->Count += Kind.Count - Kind.Examples.size();
  }
}

long long TImportWarnings::Total() const noexcept {
  long long Sum = 0;
  for (const TKind& Kind : FKinds) Sum += Kind.Count;
  return Sum;
}

QString TImportWarnings::Text() const {
  QString Text;
  for (const TKind& Kind : FKinds) {
    Text += QString::number(Kind.Count) + " x " + Kind.Name + '\n';
    for (const QString& Example : Kind.Examples) Text += "    " + Example + '\n';
  }
  return Text;
}

}  // namespace varnak
