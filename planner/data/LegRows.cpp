/*
 * Copies the legs' texts into rows that own them, and writes rows as JSON, with Qt escaping the
 * strings and the objects around them put together by hand.
 */
#include "planner/data/LegRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "planner/graph/uSearchRoutine.h"

namespace varnak {

std::vector<TLegRow> LegRows(TEdgeList& Legs) {
  std::vector<TLegRow> Rows;
  Rows.reserve(static_cast<std::size_t>(Legs.Count()));
  for (int Index = 0; Index < Legs.Count(); ++Index) {
    // The casts are unchecked: the list must hold TRouteEdge legs that run between TTownNode
    // nodes.
    const auto* Leg = static_cast<const TRouteEdge*>(Legs.GetEdge(Index));
    const auto* From = static_cast<const TTownNode*>(Leg->FromNode);
    const auto* To = static_cast<const TTownNode*>(Leg->ToNode);
    Rows.push_back({Leg->Vehicle, From->Name->Text, Leg->Departure, To->Name->Text, To->Time});
  }
  return Rows;
}

QString JsonString(const QString& Text) {
  // The text is wrapped in an array of one, as a document holds an array or object, and the
  // brackets are then cut off: ["a\"b"] becomes "a\"b".
  const QByteArray Array = QJsonDocument(QJsonArray{Text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(Array.mid(1, Array.size() - 2));
}

// The keys are written in the documented order, which a JSON object of Qt
// would sort.
QString LegsJson(const std::vector<TLegRow>& Rows) {
  const auto Value = [](const std::string& Text) { return JsonString(QString::fromStdString(Text)); };
  QStringList Objects;
  for (const TLegRow& Row : Rows)
    Objects << "{\"vehicle\":" + Value(Row.Vehicle) + ",\"from\":" + Value(Row.From) +
                   ",\"departure\":" + Value(Row.Departure) + ",\"to\":" + Value(Row.To) +
                   ",\"arrival\":" + Value(Row.Arrival) + "}";
  // Without rows the result is {"legs":[]}, still valid JSON.
  return "{\"legs\":[" + Objects.join(',') + "]}";
}

}  // namespace varnak
