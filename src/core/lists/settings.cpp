#include "core/lists/settings.h"

#include <QSettings>

#include <memory>

namespace velk {

namespace {

constexpr char kApp[] = "VELK_Planner";
constexpr char kSection[] = "Config";

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kApp, kApp);
}

QString key(const QString &name) { return QString::fromLatin1(kSection) + QLatin1Char('/') + name; }

} // namespace

QString Settings::FilePath() { return store()->fileName(); }

QString Settings::GetText(const QString &name, const QString &defaultValue)
{
    const QVariant value = store()->value(key(name));
    return value.isValid() ? value.toString() : defaultValue;
}

int Settings::GetInt(const QString &name, int defaultValue)
{
    bool ok = false;
    const int value = GetText(name, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool Settings::GetBool(const QString &name, bool defaultValue)
{
    const QString text = GetText(name, QString()).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number != 0 : defaultValue;
}

void Settings::SaveText(const QString &name, const QString &value)
{
    const auto s = store();
    s->setValue(key(name), value);
    s->sync();
}

void Settings::SaveInt(const QString &name, int value) { SaveText(name, QString::number(value)); }

void Settings::SaveBool(const QString &name, bool value)
{
    SaveText(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace velk
