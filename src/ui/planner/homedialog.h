// SPDX-License-Identifier: GPL-3.0-or-later
// The QTH dialog: asks for the home location. OK accepts a grid reference
// (two letters other than I followed by six digits, blanks removed,
// upper-cased), a Maidenhead locator of 4 to 10 characters or a latitude and
// longitude in decimal degrees (ParseHome), and hands the home back, parsed,
// through home(); Cancel, Esc or the close box hand back none. A line under
// the box names the three forms. Laid out by Qt's layouts in the desktop's
// font; it widens with its window.
#pragma once

#include "core/geo/home.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velk {

class HomeDialog : public QDialog {
    Q_OBJECT
public:
    explicit HomeDialog(QWidget *parent = nullptr);

    // The line under the box.
    static const char *const kAcceptedForms;

    // Puts the text of `home` in the box, as the dialog opens.
    void setHome(const HomeLocation &home);
    // After OK, the home typed, its text in normal form (as the box then
    // shows it); after Cancel, Esc or the close box, none.
    const std::optional<HomeLocation> &home() const { return m_home; }

private:
    // OK: the typed text read as a home (ParseHome) and handed back; a text
    // that is none gets a message saying why, and the dialog stays open
    // with the text as typed.
    void acceptCheckedHome();

    QLabel *m_homeCaption;  // "Home:"
    QLineEdit *m_homeEdit;
    QLabel *m_acceptedForms;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    std::optional<HomeLocation> m_home;
};

} // namespace velk
