// SPDX-License-Identifier: GPL-3.0-or-later
// A text box that takes free text and, while it does not have the focus,
// shows its text through a display format: Thousands shows 1000 as 1,000
// and DayMonthYear shows a date as 05-Mar-2004. typedText() is always the
// text as typed; text the format cannot read is shown as it is.
#pragma once

#include <QLineEdit>

namespace velk {

class FormattedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Format { None, Thousands, DayMonthYear };

    explicit FormattedLineEdit(QWidget *parent = nullptr);

    void setDisplayFormat(Format format);
    Format displayFormat() const { return m_format; }

    // The text as typed (at most 64 characters), and what the box shows of
    // it without the focus.
    QString typedText() const { return m_text; }
    void setTypedText(const QString &text);
    QString formattedText() const;

signals:
    // The box lost the focus, for the reason given (a popup menu of its own
    // aside).
    void focusLost(Qt::FocusReason reason);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showText();

    Format m_format = Format::None;
    QString m_text;
};

} // namespace velk
