#pragma once
// Hands a document or a URL to the desktop, which opens it with its default
// handler (the web browser for a URL, the browser or viewer for the help
// page). When the desktop cannot open it (no opener, an opener that fails)
// the user is told so, in the words of OpenFailureText, which name what was
// to be opened. Tests install their own shell to see what would have been
// opened.

#include <QString>
#include <QUrl>

namespace varnak {

class TShell {
public:
  virtual ~TShell() = default;
  // Raises quillet::Exception with OpenFailureText when Url cannot be handed
  // over at all. An opener that fails later is reported in the error box
  // when it ends.
  virtual void Open(const QUrl& Url) = 0;
};

// Opens Url through the installed shell (the desktop's, unless a test
// installed its own); raises as TShell::Open.
void ShellOpen(const QUrl& Url);

// Installs Shell for all later requests and returns the one it replaces.
// The caller keeps ownership; Shell must outlive its installation. nullptr
// restores the desktop's.
TShell* SetShell(TShell* Shell);

// "Could not open <what>: <Reason>", where what is the file's path for a
// local file and the URL otherwise.
QString OpenFailureText(const QUrl& Url, const QString& Reason);

// The program that the desktop's shell runs with the document or URL on
// Unix desktops other than macOS: xdg-open.
inline const QString DesktopOpener = QStringLiteral("xdg-open");

}  // namespace varnak
