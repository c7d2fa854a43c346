#pragma once
// The warnings of an import: what was skipped or changed, counted per kind,
// with the first few places of each kind as "file:line: what".

#include <QString>
#include <QStringList>
#include <vector>

namespace varnak {

class TImportWarnings {
public:
  // Places kept per kind.
  static constexpr int ExamplesPerKind = 3;

  struct TKind {
    QString Name;
    long long Count = 0;
    QStringList Examples;
  };

  // Counts one warning of kind Kind at Place ("file:line: what").
  void Add(const QString& Kind, const QString& Place);
  // Adds every warning of Other, after this one's.
  void Append(const TImportWarnings& Other);
  // The kinds in the order of their first warning.
  const std::vector<TKind>& Kinds() const noexcept { return FKinds; }
  long long Total() const noexcept;
  // One line per kind, "N x kind", each followed by its places indented.
  QString Text() const;

private:
  std::vector<TKind> FKinds;
};

}  // namespace varnak
