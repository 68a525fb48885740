// SPDX-License-Identifier: GPL-3.0-or-later
// Per-user settings: Qt's INI settings at the standard per-user config
// location (on Linux ~/.config/VELK_Planner/VELK_Planner.ini), section
// [Config]. Every value is stored as text and written the moment it changes.
// A stored value that cannot be read gives the caller's default.
//
// The file is read only when it is a regular file of a sane size: the
// planner writes a few hundred bytes, and a pipe or a device would never
// end. While it cannot be read (FileProblem), every setting reads as its
// default and nothing is saved, so that the file stays as it is.
//
// The planner's own settings are named here once, each with its key and
// default, for the main window and `velkdb rank` alike.
#pragma once

#include "core/geo/geo.h"
#include "core/geo/home.h"

#include <QString>

#include <memory>

class QSettings;

namespace velk {

// A setting stored as text.
struct TextSetting {
    const char *key;
    const char *defaultValue;
};
// A yes or no stored as a number: "1" or "0" written; a whole number read,
// 0 being no.
struct FlagSetting {
    const char *key;
    bool defaultValue;
};
// A yes or no stored as "True" or "False".
struct BoolSetting {
    const char *key;
    bool defaultValue;
};
// A window's place, size or columns, as text in the [Windows] section;
// `defaultValue` (mostly empty) until the window first closes.
struct WindowSetting {
    const char *key;
    const char *defaultValue = "";
};

namespace setting {
inline constexpr TextSetting kHome{"QTH", ""};  // the home, as the QTH dialog writes it
inline constexpr FlagSetting kSeasonalBonus{"Bonus", true};
inline constexpr FlagSetting kIncludeActivated{"Worked", false};
inline constexpr FlagSetting kNeverActivated{"NeverActivated", false};
inline constexpr FlagSetting kUnactivated{"Unactivated", false};
inline constexpr FlagSetting kLimitOn{"Distf", false};
inline constexpr TextSetting kLimit{"Distl", "100"};  // the distance limit as typed
inline constexpr BoolSetting kBearingDegrees{"BD", true};
inline constexpr BoolSetting kBearing8{"B8", false};
inline constexpr BoolSetting kBearing16{"B16", false};
inline constexpr BoolSetting kMiles{"Distance", false};
// Each maintenance form's place and size on the screen and its column
// widths, as the form last closed.
inline constexpr TextSetting kActivationsFormPlace{"ActivationsForm", ""};
inline constexpr TextSetting kSummitsFormPlace{"SummitsForm", ""};
inline constexpr TextSetting kAssociationsFormPlace{"AssociationsForm", ""};
inline constexpr TextSetting kRegionsFormPlace{"RegionsForm", ""};
// The list windows: place and size (Qt's geometry in base64), the widths
// of the list's columns in pixels ("w1,w2,..."), and the columns hidden.
inline constexpr WindowSetting kMainWindowPlace{"MainWindow"};
inline constexpr WindowSetting kMainWindowColumns{"MainWindowColumns"};
// The association and region columns (6 and 7 of both lists) start hidden.
inline constexpr WindowSetting kMainWindowHidden{"MainWindowHiddenColumns", "6,7"};
inline constexpr WindowSetting kNeighboursPlace{"Neighbours"};
inline constexpr WindowSetting kNeighboursColumns{"NeighboursColumns"};
inline constexpr WindowSetting kNeighboursHidden{"NeighboursHiddenColumns", "6,7"};
} // namespace setting

// The largest settings file that is read.
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

class Settings {
public:
    static QString FilePath();
    // Why the settings file is not read, for the user: it is no regular
    // file, or larger than kMaxSettingsFileBytes. Empty when it can be read
    // or is not there yet.
    static QString FileProblem();
    // The settings file itself, for values kept outside [Config] (a
    // window's place on the screen); null while FileProblem() says it is
    // not read.
    static std::unique_ptr<QSettings> File();

    static QString GetText(const QString &key, const QString &defaultValue);
    // A whole number written in decimal; anything else gives the default.
    static int GetInt(const QString &key, int defaultValue);
    // "True" / "False" (any letter case) or a number, 0 being false; anything
    // else gives the default.
    static bool GetBool(const QString &key, bool defaultValue);

    static void SaveText(const QString &key, const QString &value);
    // The same, in another section of the file than [Config] (the map's
    // [Map]).
    static QString GetTextIn(const QString &section, const QString &key,
                             const QString &defaultValue);
    static void SaveTextIn(const QString &section, const QString &key, const QString &value);
    static void SaveInt(const QString &key, int value);
    static void SaveBool(const QString &key, bool value);  // "True" / "False"

    // The planner's settings by name.
    static QString Get(const TextSetting &setting);
    static bool Get(const FlagSetting &setting);
    static bool Get(const BoolSetting &setting);
    static void Save(const TextSetting &setting, const QString &value);
    static void Save(const FlagSetting &setting, bool value);
    static void Save(const BoolSetting &setting, bool value);
    static QString Get(const WindowSetting &setting);
    static void Save(const WindowSetting &setting, const QString &value);
};

// The planner's settings as stored, or their defaults: what the main window
// starts with and `velkdb rank` ranks with.
struct PlannerSettings {
    QString fileProblem;  // Settings::FileProblem(): why these are the defaults
    QString homeText;  // the QTH as stored; "" when none is
    bool seasonalBonus;
    bool includeActivated;
    bool neverActivated;
    bool unactivated;
    bool limitOn;
    QString limitText;
    BearingMode bearing;
    bool miles;
};
PlannerSettings ReadPlannerSettings();

// The stored QTH read as a home (ParseHome), where the planner takes it in
// from the settings file. A text that is no home (none stored, or one edited
// by hand or damaged) gives `ok` false and its `error`, and as `home` a
// stand-in: a grid home at NgrToKm of the text (the grid origin when it is
// not 8 characters), with the text as stored, to be shown in the QTH
// dialog and put right. Nothing is measured from the stand-in (HomeIsSet
// says no): Run Query, Plan a Day and the map ask for a home first.
HomeParse HomeFromSetting(const QString &qth);

} // namespace velk
