// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/formattedlineedit.h"

#include "core/geo/geo.h"

#include <QFocusEvent>

namespace velk {

FormattedLineEdit::FormattedLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // The same limit caps both typed text and setTypedText.
    setMaxLength(64);
    // Only user edits update m_text. QLineEdit::setText does not emit textEdited, so putting the
    // formatted text into the box never replaces what was typed.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_text = text; });
}

void FormattedLineEdit::setDisplayFormat(Format format)
{
    m_format = format;
    showText();
}

void FormattedLineEdit::setTypedText(const QString &text)
{
    m_text = text.left(maxLength());
    showText();
}

QString FormattedLineEdit::formattedText() const
{
    switch (m_format) {
    case Format::Thousands: {
        bool ok = false;
        // Text that does not parse as a number falls through to the raw text.
        const double value = ParseLocaleNumber(m_text, &ok);
        return ok ? FormatThousands(value) : m_text;
    }
    case Format::DayMonthYear: {
        const QDate date = ParseDmyDate(m_text);
        return date.isValid() ? FormatDmy(date) : m_text;
    }
    case Format::None: break;
    }
    return m_text;
}

// With the focus the raw text is shown. A format change made while editing shows only on the next
// focus out.
void FormattedLineEdit::showText() { QLineEdit::setText(hasFocus() ? m_text : formattedText()); }

void FormattedLineEdit::focusInEvent(QFocusEvent *event)
{
    // The typed text goes back into the box before the base handler runs, so editing continues on
    // what was typed, not on its formatted form.
    QLineEdit::setText(m_text);
    QLineEdit::focusInEvent(event);
}

void FormattedLineEdit::focusOutEvent(QFocusEvent *event)
{
    // For a popup this returns early: the raw text stays shown and focusLost is not emitted.
    QLineEdit::focusOutEvent(event);
    // Popups (a context menu) take the focus for a moment; the box has not
    // really been left then.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QLineEdit::setText(formattedText());
    emit focusLost(event->reason());
}

} // namespace velk
