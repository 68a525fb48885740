// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/summitfacts.h"

#include "core/geo/datetext.h"
#include "core/geo/geo.h"
#include "core/store/database.h"
#include "core/store/statement.h"
#include "core/text/quoting.h"

namespace velk {

// Gathers what is known of one summit's activations and turns it into two lines of text.
// ReadSummitFacts reads the public list's last activation date, call sign and count from SUMMITS,
// then the user's latest date from ACTIVATIONS. A column of any other type leaves its field at the
// default. SummitFactsText works from the struct alone.
SummitFacts ReadSummitFacts(Database &db, const QString &reference)
{
    SummitFacts facts;
    {
        Statement st(db, "SELECT ACTIVATED_WHEN, ACTIVATED_BY, ACTIVATIONS FROM SUMMITS"
                         " WHERE REFERENCE = ? LIMIT 1");
        st.bind(1, reference);
        if (st.step()) {
            if (st.type(0) == SQLITE_TEXT)
                facts.lastByAnyone = ParseIsoDate(st.value(0).toString());
            if (st.type(1) == SQLITE_TEXT)
                facts.lastCall = st.value(1).toString();
            if (st.type(2) == SQLITE_INTEGER)
                facts.activations = st.int64(2);
        }
    }
    // MAX over the stored dates picks the latest because they begin yyyy-mm-dd, so text order is
    // date order; with no matching row it gives one null row.
    Statement own(db, "SELECT MAX(DATE_ACTIVATED) FROM ACTIVATIONS WHERE REFERENCE = ?");
    own.bind(1, reference);
    if (own.step() && own.type(0) == SQLITE_TEXT)
        facts.lastByUser = ParseIsoDate(own.value(0).toString().left(10));
    return facts;
}

QString SummitFactsText(const SummitFacts &facts)
{
    QString anyone;
    if (facts.lastByAnyone.isValid()) {
        anyone = QStringLiteral("Last activated %1").arg(FormatDmy(facts.lastByAnyone));
        if (!facts.lastCall.isEmpty())
            anyone += QStringLiteral(" by ") + Shown(facts.lastCall);
    } else if (facts.activations && *facts.activations == 0) {
        anyone = QStringLiteral("Not activated by anyone yet");
    } else {
        anyone = QStringLiteral("Last activation by anyone: not known");
    }
    if (facts.activations && *facts.activations > 0)
        anyone += QStringLiteral(" (%1)").arg(CountOf(*facts.activations, "activation",
                                                      "activations"));
    const QString own = facts.lastByUser.isValid() ? FormatDmy(facts.lastByUser)
                                                   : QStringLiteral("none recorded");
    return anyone + QStringLiteral("\nYour last activation: ") + own;
}

} // namespace velk
