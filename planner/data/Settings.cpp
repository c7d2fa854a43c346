#include "planner/data/Settings.h"

// The packaged library is built with the ICU converter; the same setting keeps
// its classes identical to ours.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "planner/data/DataErrors.h"

namespace varnak {

struct TSettingsFile::TIni {
  // Not UTF-16, one value per key, no multi-line values; "key=value" with no
  // blanks, as the classic format writes it.
  TIni() : Ini(false, false, false) { Ini.SetSpaces(false); }
  CSimpleIniA Ini;
};

namespace {
[[noreturn]] void RaiseSettingsError(const QString& Message) { throw ESettingsError(Message.toStdString()); }
}  // namespace

QString DefaultSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Varnak.ini";
}

TSettingsFile::TSettingsFile(const QString& APath) : FPath(APath), FIni(std::make_unique<TIni>()) {
  QFile File(FPath);
  if (!File.exists()) return;
  if (!File.open(QIODevice::ReadOnly))
    RaiseSettingsError("Cannot read the settings file " + FPath + ": " + File.errorString());
  const QByteArray Data = File.readAll();
  // The parser would stop at a NUL byte, and the next write would drop
  // every key after it.
  if (const qsizetype Nul = Data.indexOf('\0'); Nul >= 0)
    RaiseSettingsError(QString("The settings file %1 holds a NUL byte (at byte %2 of %3), so it cannot be read "
                               "whole; it is left as it is: remove the byte or the file")
                           .arg(FPath)
                           .arg(Nul)
                           .arg(Data.size()));
  if (FIni->Ini.LoadData(Data.constData(), static_cast<size_t>(Data.size())) < 0)
    RaiseSettingsError("Cannot read the settings file " + FPath);
}

TSettingsFile::~TSettingsFile() = default;

QString TSettingsFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
  const char* Value = FIni->Ini.GetValue(Section.toUtf8().constData(), Key.toUtf8().constData(), nullptr);
  return Value == nullptr ? Default : QString::fromUtf8(Value);
}

void TSettingsFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
  if (Value.contains('\n') || Value.contains('\r'))
    RaiseSettingsError("The setting " + Key + " holds a line break and cannot be stored in " + FPath);
  if (FIni->Ini.SetValue(Section.toUtf8().constData(), Key.toUtf8().constData(), Value.toUtf8().constData()) <
      0)
    RaiseSettingsError("Cannot set " + Key + " in " + FPath);
}

void TSettingsFile::UpdateFile() const {
  std::string Text;
  if (FIni->Ini.Save(Text, false) < 0) RaiseSettingsError("Cannot write the settings file " + FPath);
  QDir().mkpath(QFileInfo(FPath).absolutePath());
  QSaveFile File(FPath);
  if (!File.open(QIODevice::WriteOnly) ||
      File.write(Text.data(), static_cast<qint64>(Text.size())) != static_cast<qint64>(Text.size()) ||
      !File.commit())
    RaiseSettingsError("Cannot write the settings file " + FPath + ": " + File.errorString());
}

}  // namespace varnak
