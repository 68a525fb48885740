// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/bonusperiodnotice.h"

#include "core/geo/geo.h"
#include "core/store/bonusperiod.h"
#include "core/store/dberror.h"

namespace velk {

BonusPeriodNotice::BonusPeriodNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("bonusPeriodNotice"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The link can be reached with Tab and followed with Enter, too.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("The list gives these summits a seasonal bonus, but not when it"
                              " counts: each association has its own period"));
    connect(this, &QLabel::linkActivated, this, [this] { emit setPeriodsRequested(); });
    hide();
}

void BonusPeriodNotice::refresh(Database *db)
{
    m_count = 0;
    if (db) {
        try {
            m_count = AssociationsWithoutPeriodCount(*db);
        } catch (const DbError &) {
            m_count = 0;  // the next Run Query says what is wrong with the database
        }
    }
    if (m_count <= 0) {
        hide();
        return;
    }
    // No stored text in it: the count and fixed words only.
    setText(QStringLiteral("%1 bonus summits but no bonus period. <a href=\"set\">Set bonus"
                           " periods...</a>")
                .arg(CountOf(m_count, "association has", "associations have")));
    show();
}

} // namespace velk
