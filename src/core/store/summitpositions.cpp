// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/summitpositions.h"

#include "core/store/statement.h"
#include "core/store/summitscan.h"

#include <QHash>

#include <cmath>

namespace velk {

namespace {

// Finds a WGS84 position for each requested summit reference in one pass over SUMMITS.
// SummitPositions groups the list's indices by reference and takes a row's own latitude and
// longitude when both are present and usable. Otherwise it queues the centre of the row's grid
// square with the indices it serves. PlaceGridSquares then converts every queued square in one
// GridToWgs84 call and fills only slots still empty. Usable accepts finite values within ±90
// latitude and ±180 longitude.
bool Usable(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90
        && std::fabs(longitude) <= 180;
}

// Converts the grid squares' centres in one batch and gives each usable one
// to the places squareRows[k] lists that have no position yet.
void PlaceGridSquares(const std::vector<GridMetres> &squares,
                      const std::vector<const std::vector<int> *> &squareRows,
                      std::vector<std::optional<LatLon>> &out)
{
    std::vector<LatLon> converted(squares.size());
    // converted is sized beforehand so the batch writes one result per square into it.
    GridToWgs84(squares.data(), converted.data(), squares.size());
    for (size_t k = 0; k < squares.size(); ++k) {
        if (!Usable(converted[k].latitude, converted[k].longitude))
            continue;
        for (const int i : *squareRows[k])
            if (!out[size_t(i)])
                out[size_t(i)] = converted[k];
    }
}

} // namespace

std::vector<std::optional<LatLon>> SummitPositions(Database &db,
                                                   const std::vector<QString> &references,
                                                   std::vector<std::optional<double>> *altitudes)
{
    std::vector<std::optional<LatLon>> out(references.size());
    if (altitudes)
        altitudes->assign(references.size(), std::nullopt);
    if (references.empty())
        return out;

    // Each reference to the places in the list that show it.
    QHash<QString, std::vector<int>> wanted;
    // A reference listed twice, at indices 0 and 3, maps to {0, 3}, so one summit row fills both
    // slots.
    wanted.reserve(int(references.size()));
    for (int i = 0; i < int(references.size()); ++i)
        wanted[references[size_t(i)]].push_back(i);

    // A table without the position columns gets the three-column statement, so columns 3 and 4 are
    // read only when they exist.
    const bool withColumns = SummitsHavePositions(db);
    Statement st(db, withColumns ? "SELECT REFERENCE, LOCATION, ALT, LATITUDE, LONGITUDE FROM SUMMITS"
                                 : "SELECT REFERENCE, LOCATION, ALT FROM SUMMITS");

    // Grid squares to convert, in one batch at the end.
    std::vector<GridMetres> squares;
    std::vector<const std::vector<int> *> squareRows;
    while (st.step()) {
        const std::optional<std::string_view> reference = st.text(0);
        if (!reference)
            continue;
        const auto found = wanted.constFind(QString::fromUtf8(reference->data(),
                                                              qsizetype(reference->size())));
        if (found == wanted.constEnd())
            continue;
        if (altitudes) {
            const std::optional<double> alt = st.number(2);
            if (alt && std::isfinite(*alt))
                for (const int i : *found)
                    (*altitudes)[size_t(i)] = alt;
        }
        if (withColumns) {
            const std::optional<double> latitude = st.number(3);
            const std::optional<double> longitude = st.number(4);
            if (latitude && longitude && Usable(*latitude, *longitude)) {
                for (const int i : *found)
                    out[size_t(i)] = LatLon{*latitude, *longitude};
                // Skipping the grid square here means a row with a usable position never queues
                // one.
                continue;
            }
        }
        const std::optional<std::string_view> location = st.text(1);
        GridMetres centre;
        if (location
            && GridReferenceCentre(QString::fromUtf8(location->data(), qsizetype(location->size())),
                                   centre)) {
            squares.push_back(centre);
            // wanted gets no insertions after it is filled, so this pointer to its index vector
            // holds until PlaceGridSquares reads it.
            squareRows.push_back(&found.value());
        }
    }

    PlaceGridSquares(squares, squareRows, out);
    return out;
}

} // namespace velk
