// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/settings.h"

#include "core/geo/geo.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace velk {

namespace {

constexpr char kApp[] = "VELK_Planner";
constexpr char kSection[] = "Config";
constexpr char kWindowsSection[] = "Windows";

// Where Qt keeps a user's INI settings of this organisation and program
// (on Linux ~/.config/VELK_Planner/VELK_Planner.ini), named here rather
// than by a QSettings: one reads its file as it is made, and the file must
// be looked at first.
QString SettingsPath()
{
    // The program's name serves as both the folder and the file name, under Qt's generic config
    // location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1Char('/') + QLatin1String(kApp) + QLatin1Char('/') + QLatin1String(kApp)
           + QStringLiteral(".ini");
}

// Each call opens a new QSettings on the same path; none is kept between calls, so every read sees
// the file as it is now.
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(SettingsPath(), QSettings::IniFormat);
}

// Joined with "/", which QSettings reads as a group and a key within it.
QString key(const QString &section, const QString &name) { return section + QLatin1Char('/') + name; }

} // namespace

QString Settings::FilePath() { return SettingsPath(); }

// Null whenever FileProblem reports a problem, so a caller never opens a file that is refused; the
// caller owns the result.
std::unique_ptr<QSettings> Settings::File()
{
    if (!FileProblem().isEmpty())
        return nullptr;
    return store();
}

// A missing file is no problem, so a first run reads defaults. The tests run in order (exists,
// regular file, size) on every get and save, so a file that turns into a folder meanwhile stops
// both.
QString Settings::FileProblem()
{
    const QString path = FilePath();
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const QString start = QStringLiteral("The settings file '") + path + QStringLiteral("' ");
    const QString end = QStringLiteral(", so it is not read: the settings are the defaults,"
                                       " and changes to them are not saved.");
    if (!file.isFile())
        return start + QStringLiteral("is not a regular file (it may be a folder, a device or a"
                                      " pipe)") + end;
    if (file.size() > kMaxSettingsFileBytes)
        return start + QStringLiteral("is larger than 1 MB") + end;
    return {};
}

namespace {

// Gives the default both when the file has a problem and when the key is absent from it.
QString getIn(const QString &section, const QString &name, const QString &defaultValue)
{
    if (!Settings::FileProblem().isEmpty())
        return defaultValue;
    const QVariant value = store()->value(key(section, name));
    return value.isValid() ? value.toString() : defaultValue;
}

// Writes nothing when the file has a problem; otherwise sync writes the value at once, since the
// QSettings is dropped on return.
void saveIn(const QString &section, const QString &name, const QString &value)
{
    if (!Settings::FileProblem().isEmpty())
        return;
    const auto s = store();
    s->setValue(key(section, name), value);
    s->sync();
}

} // namespace

QString Settings::GetText(const QString &name, const QString &defaultValue)
{
    return getIn(QString::fromLatin1(kSection), name, defaultValue);
}

QString Settings::GetTextIn(const QString &section, const QString &name,
                            const QString &defaultValue)
{
    return getIn(section, name, defaultValue);
}

// Blanks around the number are allowed; unset text, "" or "1.5" gives defaultValue.
int Settings::GetInt(const QString &name, int defaultValue)
{
    bool ok = false;
    const int value = GetText(name, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// "True" or "false" in any case, else any finite number: "0" is false, "2" is true. "nan", "inf"
// or other text gives the default.
bool Settings::GetBool(const QString &name, bool defaultValue)
{
    const QString text = GetText(name, QString()).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number != 0 : defaultValue;
}

void Settings::SaveText(const QString &name, const QString &value)
{
    saveIn(QString::fromLatin1(kSection), name, value);
}

void Settings::SaveTextIn(const QString &section, const QString &name, const QString &value)
{
    saveIn(section, name, value);
}

QString Settings::Get(const WindowSetting &setting)
{
    return getIn(QString::fromLatin1(kWindowsSection), QString::fromLatin1(setting.key),
                 QString::fromLatin1(setting.defaultValue));
}

void Settings::Save(const WindowSetting &setting, const QString &value)
{
    saveIn(QString::fromLatin1(kWindowsSection), QString::fromLatin1(setting.key), value);
}

void Settings::SaveInt(const QString &name, int value) { SaveText(name, QString::number(value)); }

// The words GetBool reads back; FlagSetting is stored as 1 or 0 instead.
void Settings::SaveBool(const QString &name, bool value)
{
    SaveText(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString Settings::Get(const TextSetting &setting)
{
    return GetText(QString::fromLatin1(setting.key), QString::fromLatin1(setting.defaultValue));
}

// Any nonzero integer reads true; text such as "True" is no integer and gives the default.
bool Settings::Get(const FlagSetting &setting)
{
    return GetInt(QString::fromLatin1(setting.key), setting.defaultValue ? 1 : 0) != 0;
}

bool Settings::Get(const BoolSetting &setting)
{
    return GetBool(QString::fromLatin1(setting.key), setting.defaultValue);
}

void Settings::Save(const TextSetting &setting, const QString &value)
{
    SaveText(QString::fromLatin1(setting.key), value);
}

void Settings::Save(const FlagSetting &setting, bool value)
{
    SaveInt(QString::fromLatin1(setting.key), value ? 1 : 0);
}

void Settings::Save(const BoolSetting &setting, bool value)
{
    SaveBool(QString::fromLatin1(setting.key), value);
}

// Every Get below checks FileProblem again and opens the file on its own, so with a problem each
// field is its default.
PlannerSettings ReadPlannerSettings()
{
    PlannerSettings s;
    s.fileProblem = Settings::FileProblem();
    s.homeText = Settings::Get(setting::kHome);
    s.seasonalBonus = Settings::Get(setting::kSeasonalBonus);
    s.includeActivated = Settings::Get(setting::kIncludeActivated);
    s.neverActivated = Settings::Get(setting::kNeverActivated);
    s.unactivated = Settings::Get(setting::kUnactivated);
    s.limitOn = Settings::Get(setting::kLimitOn);
    s.limitText = Settings::Get(setting::kLimit);
    s.bearing.degrees = Settings::Get(setting::kBearingDegrees);
    s.bearing.point8 = Settings::Get(setting::kBearing8);
    s.bearing.point16 = Settings::Get(setting::kBearing16);
    s.miles = Settings::Get(setting::kMiles);
    return s;
}

// When ParseHome refuses the text, the home is still set up as a grid reference with the text kept
// and NgrToKm's attempt at its northing and easting, while ok stays false.
HomeParse HomeFromSetting(const QString &qth)
{
    HomeParse parsed = ParseHome(qth);
    if (!parsed.ok) {
        HomeLocation &home = parsed.home;
        home.form = HomeForm::GridReference;
        home.text = qth;
        NgrToKm(qth, home.gridNorthing, home.gridEasting);
    }
    return parsed;
}

} // namespace velk
