// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/areanames.h"

#include "core/store/statement.h"

#include <algorithm>

namespace velk {

// The titles of kAssociationNameColumn and kRegionNameColumn, in that order.
QStringList AreaColumnTitles()
{
    return {QStringLiteral("Association"), QStringLiteral("Region")};
}

AreaNames::AreaNames(Database &db)
{
    // A code listed twice keeps its first name, as the neighbours' labels
    // read it.
    Statement associations(db, "SELECT ASSOCIATION, NAME FROM ASSOCIATIONS");
    // emplace keeps an existing key, so the first row read wins; a row with a null code is skipped
    // and a null name is stored as empty text.
    while (associations.step()) {
        const auto code = associations.text(0);
        if (code)
            m_associations.emplace(std::string(*code),
                                   std::string(associations.text(1).value_or("")));
    }
    Statement regions(db, "SELECT ASSOCIATION, REGION, NAME FROM REGIONS");
    while (regions.step()) {
        const auto association = regions.text(0);
        const auto region = regions.text(1);
        if (!association || !region)
            continue;
        // The key "ASSOC/REGION" has the same form `of` cuts from a reference, so a look-up
        // compares it directly with the reference's text before its "-".
        std::string key(*association);
        key += '/';
        key += *region;
        m_regions.emplace(std::move(key), std::string(regions.text(2).value_or("")));
    }
}

AreaNames::Names AreaNames::of(std::string_view reference) const
{
    const size_t slash = reference.find('/');
    if (slash == std::string_view::npos)
        return {};
    // The "-" is searched only after the "/", so "G/LD-001" gives slash 1, dash 4, association "G"
    // and region key "G/LD".
    const size_t dash = reference.find('-', slash + 1);
    if (dash == std::string_view::npos)
        return {};
    const std::string_view regionKey = reference.substr(0, dash);
    // regionKey is never empty (the dash lies after the slash), so the empty initial m_lastKey
    // never returns the empty m_last by mistake; the cached views point into the maps and stay
    // valid.
    if (regionKey == m_lastKey)
        return m_last;

    Names names;
    if (const auto a = m_associations.find(reference.substr(0, slash)); a != m_associations.end())
        names.association = a->second;
    if (const auto r = m_regions.find(regionKey); r != m_regions.end())
        names.region = r->second;
    m_lastKey.assign(regionKey);
    m_last = names;
    return names;
}

Utf8RowWithAreas AreaNames::withNames(const Utf8Row &row, int referenceColumn) const
{
    Utf8RowWithAreas out;
    // The list's own cells fill the first kListOwnColumns slots; the two name slots follow.
    std::copy(row.begin(), row.end(), out.begin());
    const Names names = of(row[size_t(referenceColumn)]);
    out[kAssociationNameColumn] = names.association;
    out[kRegionNameColumn] = names.region;
    return out;
}

} // namespace velk
