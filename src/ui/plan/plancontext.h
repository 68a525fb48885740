// SPDX-License-Identifier: GPL-3.0-or-later
// What the day planner's window reads of the window that opens it (the
// main window implements it): the options of its lists, the database and
// the neighbours of a summit.
#pragma once

#include "core/geo/geo.h"
#include "core/geo/home.h"

#include <QString>

class QMainWindow;

namespace velk {

class Database;
class LongOperationFlag;
struct QueryOptions;

// Said, and nothing done, when a list or plan from home is asked for while
// no home is set (HomeIsSet): Run Query, Plan a Day and the map.
inline const QString kSetHomeFirst = QStringLiteral("Set your home first (Tools > Set QTH)");

class PlanContext {
public:
    // The window it belongs to.
    virtual QMainWindow *ownerWindow() = 0;
    // The home the day starts from; see HomeIsSet for whether one is set.
    virtual const HomeLocation &home() const = 0;
    // Distances in miles, else km.
    virtual bool miles() const = 0;
    // The options Run Query would take now (home, activation date, seasonal
    // bonus, the summits it keeps, the unit), without its distance limit.
    virtual void planOptions(QueryOptions &options) const = 0;
    // How bearings are written.
    virtual BearingMode bearingMode() const = 0;
    // The open database; null when none is open.
    virtual Database *database() const = 0;
    // Shared by every list build, copy and print of the planner's windows.
    virtual LongOperationFlag &longOperations() = 0;
    // The neighbours window for the summit `reference`.
    virtual void showNeighboursOf(const QString &reference) = 0;

protected:
    ~PlanContext() = default;
};

} // namespace velk
