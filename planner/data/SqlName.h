#pragma once
// SQL identifiers, quoted by one rule: the name wrapped in double quotes with
// every embedded double quote doubled. Qt's own escapeIdentifier is not used:
// it passes a text that already starts or ends with a quote through
// unchanged, so a route named "x" would change what a statement means.

#include <QString>

namespace varnak {

// The quoted identifier for Name. Raises EDatabaseError naming the text when
// Name is empty or holds a NUL character (SQLite would cut the statement
// short there), so a name that cannot be quoted safely never reaches SQL.
QString QuoteIdentifier(const QString& Name);

}  // namespace varnak

namespace varnak {

// Name as SQLite compares identifiers: ASCII letters folded to lower case,
// every other character unchanged. Two names with the same key denote the
// same table or column.
QString SqlNameKey(const QString& Name);

}  // namespace varnak
