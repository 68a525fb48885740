// A text box that takes free text and, while it does not have the focus,
// shows its text through a display format: "#,##0" shows 1000 as 1,000 and
// "dd-mmm-yyyy" shows a date as 05-Mar-2004. Text() is always the text as
// typed; text the format cannot read is shown as it is.
#pragma once

#include <QLineEdit>

namespace velk {

class MaskEdBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Format { None, Thousands, DayMonthYear };

    explicit MaskEdBox(QWidget *parent = nullptr);

    void setDisplayFormat(Format format);
    Format displayFormat() const { return m_format; }

    QString Text() const { return m_text; }
    void setText(const QString &text);
    QString FormattedText() const;

signals:
    // The box lost the focus, for the reason given (a popup menu of its own
    // aside).
    void LostFocus(Qt::FocusReason reason);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showText();

    Format m_format = Format::None;
    QString m_text;
};

} // namespace velk
