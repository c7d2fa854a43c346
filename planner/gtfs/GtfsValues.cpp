/*
 * Converts single feed fields from text to numbers, dates and names, and writes a time of day back
 * as text. The parsers trim blanks first and report malformed text by returning false rather than
 * by throwing. Their output counts only after true, since a failed call may already have changed
 * it.
 */
#include "planner/gtfs/GtfsValues.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace varnak {

namespace {

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

bool Digits(std::string_view Text) {
  // Without this the loop would accept an empty text, as it finds no wrong character in it.
  if (Text.empty()) return false;
  for (const char C : Text)
    if (C < '0' || C > '9') return false;
  return true;
}

// Two digits below 60.
bool Sexagesimal(std::string_view Text, int& Value) {
  if (Text.size() != 2 || !Digits(Text)) return false;
  // Value is written even when the result is false, as for "75".
  Value = (Text[0] - '0') * 10 + (Text[1] - '0');
  return Value < 60;
}

}  // namespace

bool ParseGtfsTime(std::string_view Text, std::optional<std::int32_t>& Seconds) {
  Text = Trimmed(Text);
  Seconds.reset();
  if (Text.empty()) return true;
  const std::size_t First = Text.find(':');
  // Without a first colon, npos is passed on, because npos + 1 would wrap to 0 and restart the
  // search.
  const std::size_t Second = First == std::string_view::npos ? First : Text.find(':', First + 1);
  if (Second == std::string_view::npos) return false;
  const std::string_view Hours = Text.substr(0, First);
  // Five digits of hours still fit 32-bit seconds after multiplication.
  if (!Digits(Hours) || Hours.size() > 5) return false;
  int Minutes = 0, Rest = 0;
  // A third colon lands in the last piece, so "1:02:03:04" fails there on its length.
  if (!Sexagesimal(Text.substr(First + 1, Second - First - 1), Minutes) ||
      !Sexagesimal(Text.substr(Second + 1), Rest))
    return false;
  std::int32_t HourCount = 0;
  std::from_chars(Hours.data(), Hours.data() + Hours.size(), HourCount);
  // "25:10:00" gives 90600; the largest input, 99999:59:59, gives 359999999.
  Seconds = HourCount * 3600 + Minutes * 60 + Rest;
  return true;
}

bool ParseGtfsDate(std::string_view Text, QDate& Date) {
  Text = Trimmed(Text);
  if (Text.size() != 8 || !Digits(Text)) return false;
  const auto Number = [&](std::size_t At, std::size_t Size) {
    int Value = 0;
    std::from_chars(Text.data() + At, Text.data() + At + Size, Value);
    return Value;
  };
  Date = QDate(Number(0, 4), Number(4, 2), Number(6, 2));
  return Date.isValid();
}

bool ParseCount(std::string_view Text, std::uint32_t& Value) {
  Text = Trimmed(Text);
  if (!Digits(Text)) return false;
  // Digits has ruled out signs, so what can still fail here is overflow, as with 4294967296.
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size();
}

bool ParseDecimal(std::string_view Text, double& Value) {
  Text = Trimmed(Text);
  if (Text.empty()) return false;
  // The End check refuses trailing text such as "1.5km".
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size();
}

std::string NameText(std::string_view Text) {
  std::string Name(Text);
  // Control characters become blanks before the trimming, so a line break at the end goes too. The
  // cast keeps UTF-8 bytes from 0x80 up out of the test.
  for (char& Character : Name)
    if (static_cast<unsigned char>(Character) < 0x20 || Character == 0x7F) Character = ' ';
  return std::string(Trimmed(Name));
}

void FormatStoredTime(std::int32_t Seconds, char* Text) {
  // 29100 splits into 8, 5 and 0 and is written "08:05:00".
  const int Parts[3] = {Seconds / 3600, Seconds / 60 % 60, Seconds % 60};
  for (int Part = 0; Part < 3; ++Part) {
    Text[Part * 3] = static_cast<char>('0' + Parts[Part] / 10);
    Text[Part * 3 + 1] = static_cast<char>('0' + Parts[Part] % 10);
    if (Part < 2) Text[Part * 3 + 2] = ':';
  }
  Text[8] = '\0';
}

}  // namespace varnak
