#pragma once
// Hands a document or a URL to the desktop, which opens it with its default
// handler (the web browser for a URL, the browser or viewer for the help
// page). The result is not examined: a desktop without a handler opens
// nothing and nothing is reported. Tests install their own shell to see
// what would have been opened.

#include <QUrl>

namespace varnak {

class TShell {
public:
  virtual ~TShell() = default;
  virtual void Open(const QUrl& Url) = 0;
};

// Opens Url through the installed shell (the desktop's, unless a test
// installed its own).
void ShellOpen(const QUrl& Url);

// Installs Shell for all later requests and returns the one it replaces.
// The caller keeps ownership; Shell must outlive its installation. nullptr
// restores the desktop's.
TShell* SetShell(TShell* Shell);

}  // namespace varnak
