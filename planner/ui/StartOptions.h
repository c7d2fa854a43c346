#pragma once
// The program's own command-line options, read before the application
// object exists (so --version and --help need no display):
//
//   varnak --version          prints "varnak VERSION"
//   varnak --help             prints the usage
//   varnak --in-data-folder   starts in the user's data folder (the desktop
//                             entry's way), made when missing
//
// Every other argument is left to Qt (-platform, -style, ...). Without
// --in-data-folder the program starts in the current folder, where it
// finds help/help.html and creates the demo database velmont.

#include <QString>
#include <QStringList>

namespace varnak {

struct TStartOptions {
  bool Version = false;
  bool Help = false;
  bool InDataFolder = false;
};

TStartOptions ReadStartOptions(const QStringList& Arguments);

// The usage that --help prints.
QString StartUsage();

// The user's data folder for Varnak: $XDG_DATA_HOME/varnak, or
// ~/.local/share/varnak when XDG_DATA_HOME is unset or not absolute.
QString UserDataFolder();

// Makes the user's data folder when missing and makes it the current
// folder. Raises quillet::Exception naming the folder when either fails.
void EnterUserDataFolder();

}  // namespace varnak
