// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/associations.h"

#include "core/geo/geo.h"
#include "core/store/schema.h"
#include "core/text/textcheck.h"

namespace velk {

namespace {

// Looks the field up in the schema's table definitions. It gives 0 when the table or the field is
// not found, which NameProblem takes as no limit.
int fieldLimit(const char *table, const char *field)
{
    const schema::TableDef *t = schema::FindTable(QLatin1String(table));
    const schema::FieldDef *f = t ? schema::FindField(*t, QLatin1String(field)) : nullptr;
    return f ? f->maxLength : 0;
}

// A missing text, as a NULL column gives it, becomes a null QString rather than an empty one, so
// callers can tell NULL from "".
QString utf8Text(std::optional<std::string_view> text)
{
    return text ? QString::fromUtf8(text->data(), qsizetype(text->size())) : QString();
}

// Binds the texts to the statement's placeholders in order, and runs it.
template <typename... Texts>
void runWith(Statement &st, const Texts &...texts)
{
    // The count starts at 0 and is raised before each bind, so the first text goes to placeholder
    // 1. The fold binds left to right, so callers must pass the texts in the order of the SQL's
    // placeholders.
    int index = 0;
    (st.bind(++index, texts), ...);
    st.step();
}

} // namespace

int MaxAssociationCodeLength()
{
    // The function-local static asks the schema once, on the first call; C++ makes that first
    // initialization thread-safe.
    static const int limit = fieldLimit("ASSOCIATIONS", "ASSOCIATION");
    return limit;
}

int MaxAssociationNameLength()
{
    static const int limit = fieldLimit("ASSOCIATIONS", "NAME");
    return limit;
}

// The length is tested first, so a name that is both too long and holds a control character is
// reported for its length only. Length is counted in characters, not bytes.
QString NameProblem(const QString &name, int maxLength)
{
    const int length = CharacterCount(name);
    if (maxLength > 0 && length > maxLength)
        return QStringLiteral("has %1; at most %2 fit")
            .arg(CountOf(length, "character", "characters"), QString::number(maxLength));
    const QByteArray utf8 = name.toUtf8();
    const ControlCharacter found = FindControlCharacter(utf8.constData(), utf8.size());
    // A zero position means no control character was found, and the empty result means the name
    // can be stored.
    return found.position ? DescribeControlCharacter(found) : QString();
}

Statement &Associations::ready(std::optional<Statement> &slot, const char *sql)
{
    // A statement kept from an earlier call is reset so it can run again; only a first call
    // prepares one.
    if (slot)
        slot->reset();
    else
        slot.emplace(m_db, sql);
    return *slot;
}

std::optional<QString> Associations::findAssociation(const QString &code)
{
    Statement &find =
        ready(m_findAssociation, "SELECT NAME FROM ASSOCIATIONS WHERE ASSOCIATION = ?");
    find.bind(1, code);
    std::optional<QString> name;
    // Only the first row is read. A row whose NAME is NULL gives an optional holding a null
    // QString, which differs from the empty optional for no row.
    if (find.step())
        name = utf8Text(find.text(0));  // valid until the reset
    find.reset();
    return name;
}

bool Associations::hasRegion(const QString &association, const QString &region)
{
    Statement &find =
        ready(m_findRegion, "SELECT 1 FROM REGIONS WHERE REGION = ? AND ASSOCIATION = ?");
    find.bind(1, region);
    find.bind(2, association);
    // Any row at all means the region exists; the selected value is never read.
    const bool found = find.step();
    find.reset();
    return found;
}

void Associations::forEachAssociation(
    const std::function<void(std::string_view code, const QString &name)> &visit)
{
    // A fresh statement, destroyed at return, so the views handed to `visit` live only during each
    // call.
    Statement st(m_db, "SELECT ASSOCIATION, NAME FROM ASSOCIATIONS WHERE ASSOCIATION IS NOT NULL");
    while (st.step())
        visit(st.text(0).value_or(std::string_view()), utf8Text(st.text(1)));
}

void Associations::forEachRegion(const std::function<void(std::string_view association,
                                                          std::string_view region,
                                                          const QString &name)> &visit)
{
    Statement st(m_db, "SELECT ASSOCIATION, REGION, NAME FROM REGIONS"
                       " WHERE ASSOCIATION IS NOT NULL AND REGION IS NOT NULL");
    while (st.step())
        visit(st.text(0).value_or(std::string_view()), st.text(1).value_or(std::string_view()),
              utf8Text(st.text(2)));
}

void Associations::addAssociation(const QString &code, const QString &name)
{
    // The code and name are bound in the order of the INSERT's column list.
    runWith(ready(m_addAssociation, "INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES (?, ?)"),
            code, name);
}

void Associations::addRegion(const QString &association, const QString &region,
                             const QString &name)
{
    runWith(ready(m_addRegion, "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES (?, ?, ?)"),
            association, region, name);
}

void Associations::renameAssociation(const QString &code, const QString &name)
{
    // The name comes before the code because SET's placeholder precedes WHERE's.
    runWith(ready(m_renameAssociation, "UPDATE ASSOCIATIONS SET NAME = ? WHERE ASSOCIATION = ?"),
            name, code);
}

void Associations::renameRegion(const QString &association, const QString &region,
                                const QString &name)
{
    runWith(ready(m_renameRegion,
                  "UPDATE REGIONS SET NAME = ? WHERE ASSOCIATION = ? AND REGION = ?"),
            name, association, region);
}

} // namespace velk
