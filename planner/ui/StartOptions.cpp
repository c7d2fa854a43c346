/*
 * Reads the program's own flags from the argument list, composes the usage text, and resolves,
 * creates and enters the user's data folder. Reading the options only records what was asked;
 * acting on it is left to the caller. The usage text and EnterUserDataFolder both take the path
 * from UserDataFolder, so the folder named is the folder entered.
 */
#include "planner/ui/StartOptions.h"

#include <QDir>

#include "planner/CommandLine.h"
#include "planner/Version.h"
#include "platform/Exception.h"

namespace varnak {

TStartOptions ReadStartOptions(const QStringList& Arguments) {
  TStartOptions Options;
  Options.Help = AsksForHelp(Arguments);
  // mid(1) skips the program's name. The flags accumulate, so order and repeats do not matter, and
  // an unknown argument passes without complaint.
  for (const QString& Argument : Arguments.mid(1)) {
    Options.Version = Options.Version || Argument == "--version";
    Options.InDataFolder = Options.InDataFolder || Argument == "--in-data-folder";
  }
  return Options;
}

QString StartUsage() {
  return QString(
             "Varnak %1, the desktop timetable planner.\n\n"
             "Usage: varnak [--in-data-folder] [Qt options such as -platform NAME]\n"
             "       varnak --version | --help\n\n"
             "Started from a shell, Varnak works in the current folder: its help page is\n"
             "help/help.html there (else the installed one), and on the first run it creates\n"
             "the demo database velmont there. --in-data-folder starts it in %2 instead\n"
             "(made when missing), as the desktop menu entry does. The settings (database\n"
             "folder and query URL) are kept in ~/.config/Varnak.ini.\n")
      .arg(VarnakVersion, UserDataFolder());
}

QString UserDataFolder() {
  const QString Base = qEnvironmentVariable("XDG_DATA_HOME");
  const QString Data = QDir::isAbsolutePath(Base) ? Base : QDir::homePath() + "/.local/share";
  // A base of "/srv/data/" gives "/srv/data//varnak", which cleanPath reduces to
  // "/srv/data/varnak".
  return QDir::cleanPath(Data + "/varnak");
}

void EnterUserDataFolder() {
  const QString Folder = UserDataFolder();
  // mkpath makes missing parents too and succeeds when the folder already exists, so later starts
  // pass here.
  if (!QDir().mkpath(Folder))
    throw quillet::Exception("The folder " + Folder.toStdString() + " cannot be created");
  if (!QDir::setCurrent(Folder))
    throw quillet::Exception("The folder " + Folder.toStdString() + " cannot be entered");
}

}  // namespace varnak
