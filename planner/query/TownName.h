#pragma once
// Town names as people type them and as the timetables store them.
//
// The tables store a town with every blank as an underscore (the column
// name of the town in a route's timetable). A typed town is read by one
// rule, in every front end: the blanks around the name are dropped, and a
// blank inside it is the same as an underscore. A stored name is shown with
// its underscores as blanks.

#include <string>
#include <string_view>

namespace varnak {

// The stored name of the town typed as Typed: blanks (spaces and tabs)
// around it dropped, every blank inside it an underscore. " Port Ellin ",
// "Port_Ellin" and "Port Ellin" all give "Port_Ellin". An empty or blank
// text gives an empty name (the caller says what is missing).
std::string ReadTownName(std::string_view Typed);

// The stored town name Stored as people read it: every underscore a blank.
std::string ShownTownName(std::string_view Stored);

}  // namespace varnak
