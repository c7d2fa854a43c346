/*
 * Reads the query text of a URL in two stages. ParseQuery splits and decodes it into a map of
 * unique, named parameters; ReadQuestion and ReadFormat then take what they need from that map.
 * ReadQuestion only gathers the typed texts and leaves their rules to the reader that takes a
 * TTypedQuestion. Its refusals are raised again as EBadRequest, so a caller has one exception for
 * a bad question whichever stage finds the fault.
 */
#include "planner/server/WebQuestion.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>


namespace varnak {

namespace {

QString Decoded(QByteArray Raw, const char* What) {
  // Blanks are restored before percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes "a
  // b+c".
  Raw.replace('+', ' ');
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The conversion happens on assignment to a QString, so hasError has an answer only after this
  // line. Stateless makes a sequence cut off at the end an error as well.
  QString Text = Utf8(QByteArray::fromPercentEncoding(Raw));
  if (Utf8.hasError()) throw EBadRequest(std::string("Invalid ") + What + ": not UTF-8 text");
  return Text;
}

QString Required(const TQueryParameters& Parameters, const QString& Name) {
  const std::optional<QString> Value = Parameter(Parameters, Name);
  if (!Value) throw EBadRequest("Missing parameter " + Name.toStdString());
  return *Value;
}

// The first control character of Text other than a tab, as U+XXXX; empty
// when there is none.
std::string ControlCharacter(const QString& Text) {
  for (const QChar Character : Text)
    if ((Character.unicode() < 0x20 && Character != u'\t') || Character.unicode() == 0x7f)
      return "U+" + QString::number(Character.unicode(), 16).toUpper().rightJustified(4, u'0').toStdString();
  return {};
}

}  // namespace

TQueryParameters ParseQuery(const std::string& Query) {
  TQueryParameters Parameters;
  // Split while still encoded, so that %26 and %3D within a name or value do not count as
  // separators.
  for (const QByteArray& Pair : QByteArray::fromStdString(Query).split('&')) {
    if (Pair.isEmpty()) continue;
    const qsizetype Equals = Pair.indexOf('=');
    const QString Name = Decoded(Pair.left(Equals < 0 ? Pair.size() : Equals), "parameter name");
    if (Name.isEmpty()) throw EBadRequest("Invalid query: a parameter without a name");
    if (const std::string Control = ControlCharacter(Name); !Control.empty())
      throw EBadRequest("Invalid query: a parameter name holds a control character (" + Control + ")");
    // Without "=" the parameter is present with an empty value, so Required accepts it; a second
    // "=" belongs to the value.
    const QString Value = Equals < 0 ? QString() : Decoded(Pair.mid(Equals + 1), "parameter value");
    if (const std::string Control = ControlCharacter(Value); !Control.empty())
      throw EBadRequest("Invalid " + Name.toStdString() + ": it holds a control character (" + Control + ")");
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
  TTypedQuestion Typed;
  Typed.Departure = Required(Parameters, "Departure").toStdString();
  Typed.Arrival = Required(Parameters, "Arrival").toStdString();
  Typed.Time = Required(Parameters, "Hour").toStdString() + ".";
  Typed.Time += Required(Parameters, "Minute").toStdString();
  Typed.Day = Required(Parameters, "WeekDay").toStdString();
  Typed.DayField = "WeekDay";
  Typed.DayLetters = false;
  try {
    // The overload for typed text fills only the TQuestion part, so the Database set above stays.
    static_cast<TQuestion&>(Question) = ReadQuestion(Typed);
  } catch (const EBadQuestion& Bad) {
    throw EBadRequest(Bad.Message());
  }
  const std::string_view Name = WeekdayName(Question.Day);
  Question.WeekDayName = QString::fromLatin1(Name.data(), static_cast<qsizetype>(Name.size()));
  return Question;
}

TAnswerFormat ReadFormat(const TQueryParameters& Parameters, const std::string& Accept) {
  if (const std::optional<QString> Format = Parameter(Parameters, "format")) {
    if (*Format == "json") return TAnswerFormat::Json;
    if (*Format == "html") return TAnswerFormat::Html;
    throw EBadRequest("Invalid format '" + Format->toStdString() + "': json or html");
  }
  // Only the order in the header counts, not quality values: "text/html, application/json" gives
  // HTML, and so does a header that names neither.
  const std::size_t Json = Accept.find("application/json");
  const std::size_t Html = Accept.find("text/html");
  return Json != std::string::npos && (Html == std::string::npos || Json < Html) ? TAnswerFormat::Json
                                                                                  : TAnswerFormat::Html;
}

}  // namespace varnak
