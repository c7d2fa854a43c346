#include "planner/ui/Shell.h"

#include <QDesktopServices>

namespace varnak {
namespace {

class TDesktopShell final : public TShell {
public:
  void Open(const QUrl& Url) override { QDesktopServices::openUrl(Url); }
};

TDesktopShell DesktopShell;
TShell* Installed = &DesktopShell;

}  // namespace

void ShellOpen(const QUrl& Url) { Installed->Open(Url); }

TShell* SetShell(TShell* Shell) {
  TShell* Previous = Installed;
  Installed = Shell ? Shell : &DesktopShell;
  return Previous;
}

}  // namespace varnak
