// SPDX-License-Identifier: GPL-3.0-or-later
// The first Run Query of a planner started afresh, as a user meets it.
#pragma once

#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

namespace velk::bench {

// Each iteration starts a main window on the database in `folder` (the
// settings already hold the home), gives it the options of a plain ranking
// and `activationDate` when valid, lets a second pass as the user reads the
// window, then times its first Run Query alone. Reports the median as the
// counter `counter`, the peak memory and the rows listed.
void TimeFirstRunAfterStart(benchmark::State &state, const QString &folder,
                            const QDate &activationDate, const char *counter);

} // namespace velk::bench
