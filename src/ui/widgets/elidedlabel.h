// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line label for a value of any length (a name, a position) in a
// window whose labels stand at fixed places: it shows as much of its text
// as its width holds, cut with an ellipsis, and the whole text as a tooltip
// when it is cut, instead of running under the label beside it. text() is
// always the whole text.
#pragma once

#include <QLabel>

namespace velk {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // True when the text is wider than the label shows.
    bool isCut() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textArea() const;
};

} // namespace velk
