// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace velk {

namespace {

// A saved geometry is a few dozen bytes; anything much longer was not
// written here and is not decoded.
constexpr qsizetype kMaxGeometryText = 1024;

QString WindowsKey(const QString &key) { return QStringLiteral("Windows/") + key; }

} // namespace

bool RestoreGeometry(QWidget *window, QSettings &settings, const QString &key)
{
    const QString text = settings.value(WindowsKey(key)).toString();
    if (!text.isEmpty() && text.size() <= kMaxGeometryText) {
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // restoreGeometry checks what it reads and brings a window that
        // would lie off every screen back onto one.
        if (decoded && window->restoreGeometry(*decoded))
            return true;
    }
    CentreOnScreen(window);
    return false;
}

void SaveGeometry(const QWidget *window, QSettings &settings, const QString &key)
{
    settings.setValue(WindowsKey(key), QString::fromLatin1(window->saveGeometry().toBase64()));
    settings.sync();
}

void CentreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace velk
