// SPDX-License-Identifier: GPL-3.0-or-later
// The association and region names the list windows show beside a list's
// own columns, for reading and filtering only: copying, printing, export
// and `velkdb rank` take the list's own columns alone.
#pragma once

#include "core/store/summitscan.h"

#include <QStringList>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace velk {

class Database;

// A list's own columns (Run Query's and the neighbours' alike), then the
// association's name and the region's.
inline constexpr int kListOwnColumns = int(std::tuple_size_v<Utf8Row>);
inline constexpr int kAssociationNameColumn = kListOwnColumns;
inline constexpr int kRegionNameColumn = kListOwnColumns + 1;

// A list row with the two names after its own cells.
using Utf8RowWithAreas = std::array<std::string_view, kListOwnColumns + 2>;

// "Association" and "Region": the titles of the two columns.
QStringList AreaColumnTitles();

// Every association's and region's name, read once for a whole list and
// then looked up by a summit's reference ("ASSOC/REGION-NUMBER") with no
// further query. Codes match exactly, as the summit statement joins them.
class AreaNames {
public:
    AreaNames() = default;
    // Reads ASSOCIATIONS and REGIONS. Throws DbError.
    explicit AreaNames(Database &db);

    struct Names {
        std::string_view association;  // empty when there is no such row
        std::string_view region;
    };
    // Valid while this object lives. A reference that is no
    // "ASSOC/REGION-..." has no names.
    Names of(std::string_view reference) const;

    // `row` with the names of its summit, whose reference is in
    // `referenceColumn`.
    Utf8RowWithAreas withNames(const Utf8Row &row, int referenceColumn) const;

private:
    // The association's name by its code; the region's by "ASSOC/REGION",
    // a reference's text up to its "-".
    std::map<std::string, std::string, std::less<>> m_associations;
    std::map<std::string, std::string, std::less<>> m_regions;
    // The last look-up: a list comes region by region.
    mutable std::string m_lastKey;
    mutable Names m_last;
};

} // namespace velk
