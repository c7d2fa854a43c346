/*
 * Builds the whole HTML page as one string from a TPageContent, and supplies its style sheet.
 * AnswerPage joins the question, the error and the legs, each only when present, and then the
 * form, which is filled with the question asked so that it can be changed and sent again. Texts
 * from the request or the database go through HtmlEscape once, where they join the markup; what
 * the helpers return is finished HTML and must not be escaped again.
 */
#include "planner/server/AnswerPage.h"

#include "planner/query/AnswerText.h"
#include "planner/query/Clock.h"
#include "planner/query/TownName.h"

namespace varnak {

namespace {

// The search window's column captions.
const QStringList LegColumns = {"Vehicles", "Departure Node", "Departure Time", "Arrival Node", "Arrival Time"};

QString Html(const std::string& Text) { return HtmlEscape(QString::fromStdString(Text)); }

QString Cell(const std::string& Text) { return "<td>" + Html(Text) + "</td>"; }

// A stored town name as people read it (blanks, not underscores).
QString Town(const std::string& Stored) { return Html(ShownTownName(Stored)); }
QString TownCell(const std::string& Stored) { return "<td>" + Town(Stored) + "</td>"; }

QString QuestionText(const TWebQuestion& Question) {
  const QString Day = Question.WeekDayName.isEmpty() ? QString("any day") : HtmlEscape(Question.WeekDayName);
  return "<p id=\"question\">From <b>" + Town(Question.Departure) + "</b> to <b>" + Town(Question.Arrival) +
         "</b>, leaving at " + Html(ClockTime(Question.Time)) + " on " + Day + " (database " +
         HtmlEscape(Question.Database) + ")</p>\n";
}

QString LegsTable(const TAnswer& Answer) {
  // Returns before front(), which needs at least one journey; of several journeys only the first
  // is shown.
  if (!Answer.Found()) return "<p id=\"none\">" + Html(std::string(NoConnectionText)) + "</p>\n";
  const TPlannedJourney& Journey = Answer.Journeys.front();
  QString Table = "<table id=\"legs\">\n<thead><tr>";
  for (const QString& Caption : LegColumns) Table += "<th>" + Caption + "</th>";
  Table += "</tr></thead>\n<tbody>\n";
  for (const TLeg& Leg : Journey.Legs)
    Table += "<tr>" + Cell(Leg.Vehicle) + TownCell(Leg.From) + Cell(JourneyClockTime(Leg.Departure)) + TownCell(Leg.To) +
             Cell(JourneyClockTime(Leg.Arrival)) + "</tr>\n";
  Table += "</tbody>\n</table>\n";
  return Table + "<p id=\"total\">Total travel time: " + Html(DurationText(Journey.Minutes())) + "</p>\n";
}

// Both texts go in as they are: Input is markup already, and Label must be a text that needs no
// escaping.
QString Field(const QString& Label, const QString& Input) {
  return "<label>" + Label + " " + Input + "</label>\n";
}

QString DatabaseField(const TPageContent& Content) {
  // A single database leaves nothing to choose, yet its name must still be sent, so it goes into a
  // hidden field.
  if (Content.Databases.size() == 1)
    return "<input type=\"hidden\" name=\"database\" value=\"" + HtmlEscape(Content.Databases.front()) + "\">\n";
  QString Select = "<select name=\"database\">";
  for (const QString& Name : Content.Databases)
    Select += "<option" + QString(Name == Content.Database ? " selected" : "") + ">" + HtmlEscape(Name) +
              "</option>";
  return Field("Database", Select + "</select>");
}

// Name is both the label and the key sent in the query. The value shows blanks for the stored
// underscores, which ReadTownName reads alike.
QString TownField(const QString& Name, const std::string& Value) {
  return Field(Name, "<input name=\"" + Name + "\" list=\"towns\" required value=\"" + Town(Value) + "\">");
}

QString WeekdayField(const QString& Chosen) {
  QString Select = "<select name=\"WeekDay\"><option value=\"\">(any day)</option>";
  for (const std::string_view Day : WeekdayNames) {
    const QString Name = QString::fromLatin1(Day.data(), static_cast<qsizetype>(Day.size()));
    // Case does not count, so a day asked for in small letters is still selected; an empty Chosen
    // equals no day, which leaves the browser on the first option.
    Select += "<option" + QString(Name.compare(Chosen, Qt::CaseInsensitive) == 0 ? " selected" : "") + ">" +
              Name + "</option>";
  }
  return Field("Weekday", Select + "</select>");
}

QString Form(const TPageContent& Content) {
  const TWebQuestion Asked = Content.Question.value_or(TWebQuestion{});
  // Without a question the clock stays empty and so do both fields; the default question's time
  // would otherwise look like one that was asked.
  const QString Clock = Content.Question ? QString::fromStdString(ClockTime(Asked.Time)) : QString();
  // Cuts by position, so ClockTime must give two digits, a separator and two digits: "08:05"
  // yields 08 and 05.
  const QString Hour = Clock.left(2), Minute = Clock.mid(3, 2);
  QString Form = QString("<form method=\"get\" action=\"") + QueryPath + "\">\n" + DatabaseField(Content) +
                 TownField("Departure", Asked.Departure) + TownField("Arrival", Asked.Arrival) +
                 Field("Hour", "<input name=\"Hour\" required size=\"2\" maxlength=\"2\" pattern=\"[0-9]{1,2}\" "
                               "inputmode=\"numeric\" value=\"" + Hour + "\">") +
                 Field("Minute", "<input name=\"Minute\" required size=\"2\" maxlength=\"2\" "
                                 "pattern=\"[0-9]{2}\" inputmode=\"numeric\" value=\"" + Minute + "\">") +
                 WeekdayField(Asked.WeekDayName) + "<button type=\"submit\">Submit</button>\n";
  Form += "<datalist id=\"towns\">";
  // Without a town list the datalist stays empty, and a name can still be typed.
  if (Content.Towns != nullptr)
    for (const std::string& Stored : *Content.Towns) Form += "<option value=\"" + Town(Stored) + "\">";
  return Form + "</datalist>\n</form>\n";
}

}  // namespace

// Works in one pass over the UTF-16 units, so the ampersands it writes are not escaped again; the
// halves of a surrogate pair fall to the default case and pass unchanged.
QString HtmlEscape(const QString& Text) {
  QString Escaped;
  Escaped.reserve(Text.size());
  for (const QChar Character : Text) {
    switch (Character.unicode()) {
      case u'&': Escaped += "&amp;"; break;
      case u'<': Escaped += "&lt;"; break;
      case u'>': Escaped += "&gt;"; break;
      case u'"': Escaped += "&quot;"; break;
      case u'\'': Escaped += "&#39;"; break;
      case u'\t':
      case u'\n':
      case u'\r': Escaped += Character; break;
      default: Escaped += Character.unicode() < 0x20 || Character.unicode() == 0x7f ? QChar(0xfffd) : Character;
    }
  }
  return Escaped;
}

QByteArray AnswerPage(const TPageContent& Content) {
  // The first literal is made a QString because + cannot join two character pointers.
  QString Page = QString("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width\">\n<title>Varnak connection</title>\n"
                         "<link rel=\"stylesheet\" href=\"") + StyleSheetPath + "\">\n</head>\n<body>\n" +
                 "<h1>Varnak connection</h1>\n";
  if (Content.Question) Page += QuestionText(*Content.Question);
  if (!Content.Error.isEmpty()) Page += "<p id=\"error\">" + HtmlEscape(Content.Error) + "</p>\n";
  if (Content.Answer) Page += LegsTable(*Content.Answer);
  Page += Form(Content) + "</body>\n</html>\n";
  return Page.toUtf8();
}

QByteArray StyleSheet() {
  // The #error and #total rules depend on the ids written by AnswerPage and LegsTable.
  return "body{font-family:sans-serif;margin:1.5em;color:#222}\n"
         "table{border-collapse:collapse;margin:1em 0}\n"
         "th,td{border:1px solid #999;padding:.3em .8em;text-align:left}\n"
         "th{background:#e4e8ee}\n"
         "#error{color:#a00;font-weight:bold}\n"
         "#total{font-weight:bold}\n"
         "form{margin-top:1.5em;padding:1em;border:1px solid #ccc;max-width:40em}\n"
         "label{display:inline-block;margin:.3em 1em .3em 0}\n";
}

}  // namespace varnak
