#pragma once
// The settings file: classic INI (bracketed sections, key=value lines with no
// blanks around "="). Values are kept byte for byte as typed: no escapes, so
// a Windows-style path with backslashes reads back unchanged. Sections and
// keys that the program does not know survive a rewrite. A rewrite goes to a
// temporary file that is then renamed over the old one, so a failed write
// leaves the previous file whole.

#include <QString>
#include <memory>

namespace varnak {

// Where the program keeps Varnak.ini: the platform's generic configuration
// folder (~/.config on Linux).
QString DefaultSettingsPath();

class TSettingsFile {
public:
  // Reads Path when it exists; a missing file reads as empty. Raises
  // ESettingsError naming the file when it exists but cannot be read whole
  // (a NUL byte in it, for one), so that nothing shortens it.
  explicit TSettingsFile(const QString& APath);
  ~TSettingsFile();
  TSettingsFile(const TSettingsFile&) = delete;
  TSettingsFile& operator=(const TSettingsFile&) = delete;

  const QString& GetFileName() const noexcept { return FPath; }
  // The value of Key in Section, or Default when either is absent.
  QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
  // Sets the value in memory; UpdateFile stores it. Raises ESettingsError
  // naming the key when Value holds a line break, which the format cannot
  // keep; nothing changes then.
  void WriteString(const QString& Section, const QString& Key, const QString& Value);
  // Writes every section to the file (creating its folder when needed).
  // Raises ESettingsError naming the file on failure; the file on disk is
  // then the one from before.
  void UpdateFile() const;

private:
  struct TIni;
  QString FPath;
  std::unique_ptr<TIni> FIni;
};

}  // namespace varnak
