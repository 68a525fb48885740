// SPDX-License-Identifier: GPL-3.0-or-later
// The associations and their regions as both imports write them: found by
// code, added when new, renamed when a list names them otherwise, and the
// lengths a code or a name may have, which are the schema's.
//
// Each statement is prepared on its first use and kept for the import's
// whole run: a first import of the public list adds thousands of regions,
// and preparing the insert again for each would cost more than running it.
#pragma once

#include "core/store/statement.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace velk {

class Database;

// The most characters of an association code and of an association's name
// (the schema's ASSOCIATIONS.ASSOCIATION and ASSOCIATIONS.NAME).
int MaxAssociationCodeLength();
int MaxAssociationNameLength();

// The most characters the imports store of a summit's reference, of a
// summit's or a region's name, and of a call sign: far beyond any real one,
// and a bound on what a damaged list can make an import hold in memory.
inline constexpr int kMaxReferenceLength = 20;
inline constexpr int kMaxNameLength = 100;
inline constexpr int kMaxCallSignLength = 20;

// Why a name cannot be stored as given: it is longer than `maxLength`
// characters (0: no limit), or holds a control character. Empty when it can.
QString NameProblem(const QString &name, int maxLength);

// The ASSOCIATIONS and REGIONS rows of one database, for the length of an
// import. Codes are compared as the database compares them. A name or code
// is stored as given: a null QString as NULL. Failures are thrown as DbError.
class Associations {
public:
    explicit Associations(Database &db) : m_db(db) {}

    // The stored name of the association `code` (a null QString for NULL);
    // nothing when no association has that code.
    std::optional<QString> findAssociation(const QString &code);
    // Whether the association `association` has the region `region`.
    bool hasRegion(const QString &association, const QString &region);

    // Every association whose code is not NULL: its code as UTF-8 (valid
    // during the call) and its name.
    void forEachAssociation(
        const std::function<void(std::string_view code, const QString &name)> &visit);
    // Every region whose codes are not NULL: its association's code and its
    // own as UTF-8 (valid during the call), and its name.
    void forEachRegion(const std::function<void(std::string_view association,
                                                std::string_view region, const QString &name)>
                           &visit);

    void addAssociation(const QString &code, const QString &name);
    void addRegion(const QString &association, const QString &region, const QString &name);
    void renameAssociation(const QString &code, const QString &name);
    void renameRegion(const QString &association, const QString &region, const QString &name);

private:
    // The statement of `slot`, prepared from `sql` on its first use, reset
    // and ready to run.
    Statement &ready(std::optional<Statement> &slot, const char *sql);

    Database &m_db;
    std::optional<Statement> m_findAssociation;
    std::optional<Statement> m_findRegion;
    std::optional<Statement> m_addAssociation;
    std::optional<Statement> m_addRegion;
    std::optional<Statement> m_renameAssociation;
    std::optional<Statement> m_renameRegion;
};

} // namespace velk
