// SPDX-License-Identifier: GPL-3.0-or-later
// A check the public list's import makes of its lines as a whole: a
// summit's grid square (GridRef1) and its latitude and longitude should
// name the same place. More than 1 km between the square's centre and the
// position is a sign of swapped or wrong coordinates, worth a warning.
#pragma once

#include "core/geo/earth.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velk {

class SquareCheck {
public:
    // The distance beyond which the two disagree, in metres.
    static constexpr double kLimitMetres = 1000;

    // Notes a summit of the list: its reference, its 8-character grid
    // reference and its position.
    void add(const QString &reference, const QString &gridReference, const LatLon &position);

    // Compares the summits noted and not compared yet. The positions are
    // turned to the grid many at a time, as PROJ does them fastest, every
    // kBatch summits as they are noted: what is kept stays small however
    // long the list. A machine without PROJ's database compares nothing.
    void run();

    static constexpr size_t kBatch = 4096;

    int farCount() const { return m_far; }
    // The first few that disagree, in the order they were noted.
    const QStringList &farReferences() const { return m_named; }

    static constexpr int kNamed = 5;

private:
    struct Noted {
        QString reference;
        GridMetres square;
    };
    std::vector<Noted> m_noted;  // not compared yet
    std::vector<LatLon> m_positions;
    int m_far = 0;
    QStringList m_named;
};

} // namespace velk
