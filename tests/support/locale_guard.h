// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the default QLocale for one test and puts the previous one back.
#pragma once

#include <QLocale>

namespace velk::test {

class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale &locale) : saved_(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~LocaleGuard() { QLocale::setDefault(saved_); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale saved_;
};

inline QLocale English()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

inline QLocale German()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

} // namespace velk::test
