// Per-user settings: Qt's INI settings at the standard per-user config
// location (on Linux ~/.config/VELK_Planner/VELK_Planner.ini), section
// [Config]. Every value is stored as text and written the moment it changes.
// A stored value that cannot be read gives the caller's default.
#pragma once

#include <QString>

namespace velk {

class Settings {
public:
    static QString FilePath();

    static QString GetText(const QString &key, const QString &defaultValue);
    // A whole number written in decimal; anything else gives the default.
    static int GetInt(const QString &key, int defaultValue);
    // "True" / "False" (any letter case) or a number, 0 being false; anything
    // else gives the default.
    static bool GetBool(const QString &key, bool defaultValue);

    static void SaveText(const QString &key, const QString &value);
    static void SaveInt(const QString &key, int value);
    static void SaveBool(const QString &key, bool value);  // "True" / "False"
};

} // namespace velk
