#pragma once
// The value forms of GTFS fields: times of day that may pass midnight
// (H:MM:SS or HH:MM:SS, any number of hours, so 25:10:00 is ten past one on
// the next day), dates YYYYMMDD, and whole numbers.

#include <QDate>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnak {

// Seconds since the start of the service day of Text ("8:05:00",
// "08:05:00", "49:00:00"); blanks around it are ignored. Empty (or blank)
// gives nullopt; false on anything malformed (minutes or seconds not two
// digits below 60, missing parts, signs, other characters).
bool ParseGtfsTime(std::string_view Text, std::optional<std::int32_t>& Seconds);
// A date YYYYMMDD; false on anything else, or on a day that does not exist.
bool ParseGtfsDate(std::string_view Text, QDate& Date);
// A whole number of decimal digits, without sign; false otherwise.
bool ParseCount(std::string_view Text, std::uint32_t& Value);
// A decimal number (for coordinates and distances); false otherwise.
bool ParseDecimal(std::string_view Text, double& Value);

// Text of a feed's field as a name: every control character (a tab, a line
// break) a blank, and blanks at its ends dropped, so that a name never
// breaks a line or a tab-separated field of what shows it.
std::string NameText(std::string_view Text);

// Seconds of a day (0 <= Seconds < 86400) as HH:MM:SS and a NUL, into the
// nine bytes at Text.
void FormatStoredTime(std::int32_t Seconds, char* Text);

}  // namespace varnak
