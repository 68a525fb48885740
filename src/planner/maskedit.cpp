/*
 * Keeps the text as typed in m_text apart from what the line edit displays. While the box has the
 * focus it shows m_text; otherwise it shows FormattedText(), which gives m_text back unchanged
 * when the format cannot read it. Only user edits update m_text.
 */
#include "planner/maskedit.h"

#include "geo/geo.h"

#include <QFocusEvent>

namespace velk {

MaskEdBox::MaskEdBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(64);
    // Qt emits textEdited only for user edits, never for QLineEdit::setText, so showing the
    // formatted text below never overwrites m_text.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_text = text; });
}

void MaskEdBox::setDisplayFormat(Format format)
{
    m_format = format;
    showText();
}

void MaskEdBox::setText(const QString &text)
{
    // Cut to maxLength (64), the same limit typing has.
    m_text = text.left(maxLength());
    showText();
}

QString MaskEdBox::FormattedText() const
{
    switch (m_format) {
    case Format::Thousands: {
        bool ok = false;
        const double value = ParseLocaleNumber(m_text, &ok);
        return ok ? FormatThousands(value) : m_text;
    }
    case Format::DayMonthYear: {
        const QDate date = ParseDmyDate(m_text);
        return date.isValid() ? FormatDmy(date) : m_text;
    }
    case Format::None:
        break;
    }
    return m_text;
}

void MaskEdBox::showText()
{
    QLineEdit::setText(hasFocus() ? m_text : FormattedText());
}

void MaskEdBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::setText(m_text);
    QLineEdit::focusInEvent(event);
}

void MaskEdBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Popups (a context menu) take the focus for a moment; the box has not
    // really been left then.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QLineEdit::setText(FormattedText());
    emit LostFocus(event->reason());
}

} // namespace velk
