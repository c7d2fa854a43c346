/*
 * Checks the texts that sum up a journey: a duration, the mark for a later day and the summary
 * line. The _data functions supply rows of input and expected text, and Qt runs the function of
 * the same name once per row. Times are minutes from midnight of the question's day, so 1440 and
 * above fall on later days.
 */
#include "planner/ui/JourneySummary.h"

#include <QTest>

#include "UiTestSupport.h"
#include "planner/query/AnswerText.h"

// Lets a test column carry a vector of legs; the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(std::vector<varnak::TLeg>)

namespace varnak {

class TJourneySummaryTest : public QObject {
  Q_OBJECT

private slots:
  void Durations_data() {
    QTest::addColumn<int>("Minutes");
    QTest::addColumn<QString>("Text");
    QTest::newRow("none") << 0 << "0 min";
    QTest::newRow("under an hour") << 47 << "47 min";
    QTest::newRow("hours and minutes") << 167 << "2 h 47 min";
    QTest::newRow("whole hours") << 180 << "3 h";
    // 1547 is 25 * 60 + 47: hours run past 24 and are not turned into days.
    QTest::newRow("more than a day") << 1547 << "25 h 47 min";
  }
  void Durations() {
    QFETCH(int, Minutes);
    QFETCH(QString, Text);
    QCOMPARE(QString::fromStdString(DurationText(Minutes)), Text);
  }

  void DayMarks_data() {
    QTest::addColumn<int>("Minutes");
    QTest::addColumn<int>("Weekday");
    QTest::addColumn<QString>("Mark");
    QTest::newRow("the question's day") << 1439 << 2 << "";
    QTest::newRow("next day, no weekday") << 1440 << -1 << "+1";
    QTest::newRow("next day after Wednesday") << 1500 << 2 << "+1 Thursday";
    // Weekdays count from 0 for Monday. Day 2 after Sunday, 6, is (6 + 2) % 7 = 1, Tuesday.
    QTest::newRow("over the week's end") << 2 * 1440 + 5 << 6 << "+2 Tuesday";
  }
  void DayMarks() {
    QFETCH(int, Minutes);
    QFETCH(int, Weekday);
    QFETCH(QString, Mark);
    QCOMPARE(DayMark(Minutes, Weekday), Mark);
  }

  // Equal waits: the first is the longest; no legs: no line.
  void Summaries_data() {
    QTest::addColumn<std::vector<TLeg>>("Legs");
    QTest::addColumn<QString>("Summary");
    QTest::newRow("no legs") << std::vector<TLeg>{} << "";
    // Both waits are 10 minutes, 500 to 510 at B and 530 to 540 at C.
    QTest::newRow("equal waits") << std::vector<TLeg>{{"", "A", "B", 480, 500},
                                                      {"", "B", "C", 510, 530},
                                                      {"", "C", "D", 540, 560}}
                                 << "A 08.00 to D 09.20: 1 h 20 min, 2 changes, longest wait 10 min at B";
    QTest::newRow("towns as people read them")
        << std::vector<TLeg>{{"", "Old_Town", "Port_Ellin", 1400, 1450}}
        << "Old Town 23.20 to Port Ellin 00.10 +1: 50 min, no changes";
  }
  void Summaries() {
    QFETCH(std::vector<TLeg>, Legs);
    QFETCH(QString, Summary);
    QCOMPARE(JourneySummary(Legs.empty() ? TPlannedJourney{} : JourneyOf(Legs), -1), Summary);
  }
};

}  // namespace varnak

VARNAK_UI_TEST_MAIN(varnak::TJourneySummaryTest)
#include "JourneySummary_test.moc"
