// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/bonusperioddialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velk {

namespace {

// Names the associations, the first few when there are many.
QString ForWhom(const QStringList &associations)
{
    // At most kNamed codes are listed: 11 codes list the first 8, then " and 3 more".
    constexpr int kNamed = 8;
    QString names = associations.mid(0, kNamed).join(QStringLiteral(", "));
    if (associations.size() > kNamed)
        names += QStringLiteral(" and %1 more").arg(associations.size() - kNamed);
    // One code reads "For the association X."; two or more are counted first, e.g. "For 2
    // associations: A, B.".
    return associations.size() == 1 ? QStringLiteral("For the association %1.").arg(names)
                                    : QStringLiteral("For %1 associations: %2.")
                                          .arg(QString::number(associations.size()), names);
}

QDateEdit *DateEditor(const QDate &date, QWidget *parent)
{
    // A period without a date starts its editor at today's date.
    auto *edit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    edit->setCalendarPopup(true);
    // The month is shown by its short name rather than as a number.
    edit->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return edit;
}

} // namespace

BonusPeriodDialog::BonusPeriodDialog(const QStringList &associations, const BonusPeriod &start,
                                     QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Bonus Period"));
    m_for = new QLabel(ForWhom(associations), this);
    m_for->setObjectName(QStringLiteral("forWhom"));
    m_for->setWordWrap(true);
    m_start = DateEditor(start.start, this);
    m_start->setObjectName(QStringLiteral("bonusStarts"));
    m_end = DateEditor(start.end, this);
    m_end->setObjectName(QStringLiteral("bonusEnds"));
    m_height = new QSpinBox(this);
    m_height->setObjectName(QStringLiteral("bonusHeight"));
    // Heights from 0 to 9000 m; 0 is shown as "none" and means no height.
    m_height->setRange(0, 9000);
    m_height->setSuffix(QStringLiteral(" m"));
    // 0 stands for no height rule.
    m_height->setSpecialValueText(QStringLiteral("none"));
    // A period without a height starts the box at 0, that is at "none".
    m_height->setValue(start.height.value_or(0));
    m_noPeriod = new QCheckBox(QStringLiteral("&No bonus period (clear it)"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Bonus &starts:"), m_start);
    form->addRow(QStringLiteral("Bonus &ends:"), m_end);
    form->addRow(QStringLiteral("Bonus &height:"), m_height);
    form->addRow(m_noPeriod);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // While the box is ticked the three editors are greyed out; period() ignores them then as
    // well.
    connect(m_noPeriod, &QCheckBox::toggled, this, [this](bool none) {
        m_start->setEnabled(!none);
        m_end->setEnabled(!none);
        m_height->setEnabled(!none);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_for);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Wide enough for its title in the window manager's bar as well.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

BonusPeriod BonusPeriodDialog::period() const
{
    // Ticked: a default-constructed BonusPeriod, with neither dates nor a height, is given back.
    if (m_noPeriod->isChecked())
        return {};
    // Both dates are always taken from the editors; a height of 1500 is kept, while 0 leaves it
    // std::nullopt.
    BonusPeriod p{m_start->date(), m_end->date(), std::nullopt};
    if (m_height->value() > 0)
        p.height = m_height->value();
    return p;
}

} // namespace velk
