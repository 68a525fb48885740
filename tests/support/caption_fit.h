// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a window shows each of its captions whole: every visible label
// (a wrapped one in its height at its width),
// button, check box and option, the titles of table headers, and the
// date and number editors, measured against the room their widget has. A
// window is measured once it is shown and laid out.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace velk::test {

// One caption that does not fit: where, what, and the room it needs and has.
inline QString CutCaption(const QWidget *w, const QString &text, int needed, int given)
{
    return QStringLiteral("%1 '%2' (%3): needs %4 px, has %5")
        .arg(QString::fromLatin1(w->metaObject()->className()), text, w->objectName(),
             QString::number(needed), QString::number(given));
}

// The text a caption shows: without its mnemonic marks.
inline QString ShownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The captions of `window` and its children that are cut, one line each;
// empty when every caption fits.
inline QStringList CutCaptions(const QWidget *window)
{
    QStringList cut;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            // A value that gives way to the captions beside it and shows
            // itself whole as its tooltip (a long name, the not-listed
            // panel) is shortened on purpose, not cut.
            if (label->toolTip() == label->text() || label->inherits("velk::ElidedLabel"))
                continue;
            if (label->wordWrap()) {
                // Wrapped at its width: all its lines in its height.
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height())
                    cut << CutCaption(w, label->text().left(40) + QStringLiteral("... (height)"),
                                      needed, label->height());
                continue;
            }
            const QFontMetrics fm(label->font());
            const QString text = ShownText(label->text());
            const QSize needed = fm.size(0, text);
            const QRect room = label->contentsRect();
            if (needed.width() > room.width() || needed.height() > room.height())
                cut << CutCaption(w, text, needed.width(), room.width());
        } else if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            // The style's own measure of the button with its text.
            const QSize needed = button->sizeHint();
            if (needed.width() > button->width() || needed.height() > button->height())
                cut << CutCaption(w, ShownText(button->text()), needed.width(), button->width());
        } else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
            // Its widest value (a date, a height or "none") and the arrows.
            const QSize needed = spin->sizeHint();
            if (needed.width() > spin->width() || needed.height() > spin->height())
                cut << CutCaption(w, spin->text(), needed.width(), spin->width());
        } else if (auto *header = qobject_cast<const QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal)
                continue;
            for (int s = 0; s < header->count(); ++s) {
                if (header->isSectionHidden(s))
                    continue;
                const int needed = header->sectionSizeHint(s);
                const QString title =
                    header->model()->headerData(s, Qt::Horizontal).toString();
                if (needed > header->sectionSize(s))
                    cut << CutCaption(w, title, needed, header->sectionSize(s));
                const int height = QFontMetrics(header->font()).height();
                if (height > header->height())
                    cut << CutCaption(w, title, height, header->height());
            }
        }
    }
    return cut;
}

} // namespace velk::test
