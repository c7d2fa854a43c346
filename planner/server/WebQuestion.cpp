#include "planner/server/WebQuestion.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

#include "planner/graph/uSearchRoutine.h"
#include "planner/query/TownName.h"

namespace varnak {

namespace {

QString Decoded(QByteArray Raw, const char* What) {
  Raw.replace('+', ' ');
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8(QByteArray::fromPercentEncoding(Raw));
  if (Utf8.hasError()) throw EBadRequest(std::string("Invalid ") + What + ": not UTF-8 text");
  return Text;
}

QString Required(const TQueryParameters& Parameters, const QString& Name) {
  const std::optional<QString> Value = Parameter(Parameters, Name);
  if (!Value) throw EBadRequest("Missing parameter " + Name.toStdString());
  return *Value;
}

// Hour "." Minute read by the rule of every typed time (ReadTypedTime).
std::string ClockTimeOf(const QString& Hour, const QString& Minute) {
  const std::string Typed = Hour.toStdString() + "." + Minute.toStdString();
  try {
    if (ReadTypedTime(Typed)) return NormalizeTime(Typed);
  } catch (const quillet::EConvertError&) {
    // a part that is no number: the same answer as a time out of range
  }
  throw EBadRequest("Invalid Time");
}

char DayOf(const QString& Name) {
  static const QStringList Names = {"monday", "tuesday",  "wednesday", "thursday",
                                    "friday", "saturday", "sunday"};
  const QString Lower = Name.trimmed().toLower();
  if (!Lower.isEmpty() && !Names.contains(Lower))
    throw EBadRequest("Invalid WeekDay '" + Name.toStdString() + "'");
  return WeekdayLetter(Lower.toStdString());
}

std::string TownOf(const TQueryParameters& Parameters, const QString& Name) {
  std::string Town = ReadTownName(Required(Parameters, Name).toStdString());
  if (Town.empty()) throw EBadRequest("Missing town: " + Name.toStdString() + " is empty");
  return Town;
}

}  // namespace

TQueryParameters ParseQuery(const std::string& Query) {
  TQueryParameters Parameters;
  for (const QByteArray& Pair : QByteArray::fromStdString(Query).split('&')) {
    if (Pair.isEmpty()) continue;
    const qsizetype Equals = Pair.indexOf('=');
    const QString Name = Decoded(Pair.left(Equals < 0 ? Pair.size() : Equals), "parameter name");
    if (Name.isEmpty()) throw EBadRequest("Invalid query: a parameter without a name");
    const QString Value = Equals < 0 ? QString() : Decoded(Pair.mid(Equals + 1), "parameter value");
    if (!Parameters.emplace(Name, Value).second)
      throw EBadRequest("Parameter " + Name.toStdString() + " is given twice");
  }
  return Parameters;
}

std::optional<QString> Parameter(const TQueryParameters& Parameters, const QString& Name) {
  const auto Found = Parameters.find(Name);
  if (Found == Parameters.end()) return std::nullopt;
  return Found->second;
}

TWebQuestion ReadQuestion(const TQueryParameters& Parameters) {
  TWebQuestion Question;
  Question.Database = Required(Parameters, "database");
  Question.Departure = TownOf(Parameters, "Departure");
  Question.Arrival = TownOf(Parameters, "Arrival");
  Question.Time = ClockTimeOf(Required(Parameters, "Hour"), Required(Parameters, "Minute"));
  Question.WeekDayName = Required(Parameters, "WeekDay").trimmed();
  Question.Day = DayOf(Question.WeekDayName);
  return Question;
}

TAnswerFormat ReadFormat(const TQueryParameters& Parameters, const std::string& Accept) {
  if (const std::optional<QString> Format = Parameter(Parameters, "format")) {
    if (*Format == "json") return TAnswerFormat::Json;
    if (*Format == "html") return TAnswerFormat::Html;
    throw EBadRequest("Invalid format '" + Format->toStdString() + "': json or html");
  }
  const std::size_t Json = Accept.find("application/json");
  const std::size_t Html = Accept.find("text/html");
  return Json != std::string::npos && (Html == std::string::npos || Json < Html) ? TAnswerFormat::Json
                                                                                  : TAnswerFormat::Html;
}

}  // namespace varnak
