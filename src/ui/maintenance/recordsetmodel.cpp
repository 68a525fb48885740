// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/recordsetmodel.h"

#include "core/store/database.h"
#include "core/store/newerfields.h"
#include "core/store/schema.h"
#include "core/store/tablerows.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace velk {

namespace {

using schema::FieldKind;

// A null matches only another null, so clearing a field always counts as a change; two non-null
// values are compared with QVariant's own equality.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

bool RecordSetModel::select(Database &db, const QString &sql, const QVariantList &params)
{
    // The reset spans the whole refill, the failure path included, so views see either the new
    // rows or an empty set, never a partial one.
    beginResetModel();
    m_db = &db;
    forgetRows();
    m_lastModified = -1;
    setError(QString());

    // Each row comes with its rowid, so that it can be changed or deleted
    // by itself. A set over one table holds only the rowids and reads the
    // values of the rows looked at, a page at a time; any other set is read
    // whole.
    bool ok = true;
    try {
        QString table;
        // Paged path: every row starts as a rowid with no values and loaded false, to be filled by
        // loadPageOf when first looked at.
        if (std::optional<TableRowIds> ids = ReadTableRowIds(db, sql, params)) {
            table = ids->table;
            m_fields = ids->fields;
            m_rows.reserve(ids->rowids.size());
            for (qint64 rowid : ids->rowids)
                m_rows.push_back({rowid, {}, false});
            // The rowids are already copied into m_rows, so they are emptied before the rest is
            // kept as the page source.
            ids->rowids = {};
            m_pageSource = std::move(*ids);
        } else {
            TableRows rows = ReadTableRows(db, sql, params);
            table = rows.table;
            m_fields = rows.fields;
            m_rows.reserve(rows.rows.size());
            for (size_t i = 0; i < rows.rows.size(); ++i)
                m_rows.push_back({rows.rowids.empty() ? -1 : rows.rowids[i],
                                  std::move(rows.rows[i]), true});
        }
        // The schema's spelling of the table is kept when it knows the table. Fields it does not
        // know get Text kind and no length limit.
        const schema::TableDef *def = schema::FindTable(table);
        m_table = def ? QString::fromLatin1(def->name) : table;
        for (const QString &f : std::as_const(m_fields)) {
            const schema::FieldDef *fd = def ? schema::FindField(*def, f) : nullptr;
            m_kinds << int(fd ? fd->kind : FieldKind::Text);
            m_maxLengths << (fd ? fd->maxLength : 0);
            m_degreeLimits << PositionFieldLimit(m_table, f);
        }
    } catch (const DbError &e) {
        // Rows and fields read before the failure are dropped again, so a failed select leaves no
        // rows. m_db stays set.
        forgetRows();
        setError(e.message(), e.engineCode());
        ok = false;
    }
    endResetModel();
    return ok;
}

void RecordSetModel::clear()
{
    beginResetModel();
    forgetRows();
    endResetModel();
}

void RecordSetModel::forgetRows()
{
    m_rows.clear();
    m_fields.clear();
    m_kinds.clear();
    m_maxLengths.clear();
    m_degreeLimits.clear();
    m_table.clear();
    m_editRow = m_newRow = -1;
    m_pending.clear();
    m_changed.clear();
    m_pageSource.reset();
    m_loadedPages.clear();
}

QVector<QVariant> RecordSetModel::storedValues(int row) const
{
    // The copy comes back after any page load. If that load failed, values stays empty and value()
    // gives null for every column.
    Row &r = m_rows[size_t(row)];
    if (!r.loaded)
        loadPageOf(row);
    return r.values;
}

void RecordSetModel::loadPageOf(int row) const
{
    // Without a page source the whole set was read in select, so there is nothing to fetch.
    if (!m_pageSource || !m_db)
        return;
    // Pages looked at longest ago are dropped first, so that paging through
    // a large set keeps a bounded number of rows in memory. The rows of the
    // page about to be read are never among them.
    while (m_loadedPages.size() >= kKeptPages) {
        const int start = m_loadedPages.front();
        m_loadedPages.pop_front();
        const int end = std::min(start + kPageRows, int(m_rows.size()));
        for (int i = start; i < end; ++i) {
            Row &r = m_rows[size_t(i)];
            if (r.rowid >= 0 && i != m_editRow) {
                r.values = QVector<QVariant>();
                r.loaded = false;
            }
        }
    }

    // The page is the run of kPageRows rows holding `row`: row 600 gives first = 600 - 600 % 256 =
    // 512 and end = min(768, row count).
    const int first = row - row % kPageRows;
    const int end = std::min(first + kPageRows, int(m_rows.size()));
    std::vector<qint64> rowids;
    std::vector<int> indexes;
    for (int i = first; i < end; ++i) {
        // Only rows still unloaded and with a rowid are asked for, so rows kept from an earlier
        // page, such as the edit row, are not read twice.
        if (!m_rows[size_t(i)].loaded && m_rows[size_t(i)].rowid >= 0) {
            rowids.push_back(m_rows[size_t(i)].rowid);
            indexes.push_back(i);
        }
    }
    try {
        std::vector<std::optional<QVector<QVariant>>> values =
            ReadRowsByRowid(*m_db, *m_pageSource, rowids);
        for (size_t k = 0; k < indexes.size(); ++k) {
            Row &r = m_rows[size_t(indexes[k])];
            // A row deleted by another connection meanwhile shows empty.
            r.values = values[k] ? std::move(*values[k]) : QVector<QVariant>(m_fields.size());
            r.loaded = true;
        }
    } catch (const DbError &e) {
        // The rows show empty until they can be read; nothing is stored.
        m_lastErrorText = e.message();
        m_lastErrorCode = e.engineCode();
        return;
    }
    // The page goes to the back, the newest end, and is dropped last.
    m_loadedPages.push_back(first);
}

int RecordSetModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RecordSetModel::kindOf(int column) const
{
    return column >= 0 && column < m_kinds.size() ? m_kinds[column] : int(FieldKind::Text);
}

QVariant RecordSetModel::valueFromText(int column, const QString &text) const
{
    // A position field's degrees parsing takes the place of its kind's parsing.
    if (m_degreeLimits.value(column) > 0)
        return DegreesFromText(text);
    return ValueFromText(kindOf(column), text);
}

QVariant RecordSetModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_fields.size())
        return QVariant();
    // The edit row shows its pending values, so typed values appear before submitRow writes them.
    if (row == m_editRow)
        return m_pending.value(column);
    return storedValues(row).value(column);
}

qint64 RecordSetModel::rowId(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].rowid : -1;
}

int RecordSetModel::rowOfId(qint64 rowid) const
{
    if (rowid < 0)
        return -1;
    // A linear scan over the rows; with no rowid (-1) there is never a match.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowid == rowid)
            return int(i);
    return -1;
}

bool RecordSetModel::isDirty() const
{
    // An edit row whose every typed value went back to the stored one is not dirty.
    return m_editRow >= 0 && m_changed.contains(true);
}

int RecordSetModel::appendNewRow()
{
    // Only one unsaved added row exists at a time; further calls return its index.
    if (m_newRow >= 0)
        return m_newRow;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // The added row has rowid -1 and is marked loaded, so loadPageOf neither reads it nor drops
    // it.
    Row r;
    r.values.resize(m_fields.size());
    r.loaded = true;
    m_rows.push_back(r);
    m_newRow = row;
    // The added row becomes the edit row straight away, with no field marked changed.
    m_editRow = row;
    m_pending = r.values;
    m_changed = QVector<bool>(m_fields.size(), false);
    endInsertRows();
    return row;
}

void RecordSetModel::setError(const QString &text, int code)
{
    m_lastErrorText = text;
    m_lastErrorCode = code;
}

template <typename Work>
bool RecordSetModel::tryEngine(Work work)
{
    // Before any select there is no connection, and the work is refused with an error of code 0.
    if (!m_db) {
        setError(QStringLiteral("The database is closed"));
        return false;
    }
    try {
        work(*m_db);
        return true;
    } catch (const DbError &e) {
        setError(e.message(), e.engineCode());
        return false;
    }
}

template <typename Write>
bool RecordSetModel::tryWrite(Write write)
{
    return tryEngine([&](Database &db) {
        // The file check runs inside the same try as the write, so its failure is reported and
        // stored like an engine error.
        db.CheckBeforeWriting();
        write(db);
    });
}

bool RecordSetModel::reloadRow(int row)
{
    std::optional<QVector<QVariant>> values;
    const bool read = tryEngine([&](Database &db) {
        values = ReadRow(db, m_table, m_rows[size_t(row)].rowid, m_fields);
    });
    // False when the read fails or the row is no longer in the table; the row's values are then
    // left as they were.
    if (!read || !values)
        return false;
    m_rows[size_t(row)].values = *values;
    m_rows[size_t(row)].loaded = true;
    return true;
}

QString RecordSetModel::pendingRowProblem() const
{
    if (m_editRow < 0)
        return {};
    for (int i = 0; i < m_fields.size(); ++i) {
        // Only fields the user changed are judged. The first problem found is returned, prefixed
        // by its field name.
        if (!m_changed.value(i))
            continue;
        const double degrees = m_degreeLimits.value(i);
        const QString problem =
            degrees > 0 ? DegreesProblem(degrees, m_pending.value(i))
                        : ValueProblem(kindOf(i), m_maxLengths.value(i), m_pending.value(i));
        if (!problem.isEmpty())
            return m_fields[i] + QStringLiteral(": ") + problem;
    }
    return {};
}

void RecordSetModel::pendingChanges(bool adding, QStringList &names, QVariantList &values) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_changed[i]) {
            names << m_fields[i];
            values << m_pending[i];
        }
    }
    if (!adding)
        return;
    // Defaults are asked for only when adding, at save time. A field the user typed (name matched
    // without regard to case) keeps the typed value.
    const QVariantMap defaults = m_defaults ? m_defaults() : QVariantMap();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!names.contains(it.key(), Qt::CaseInsensitive)) {
            names << it.key();
            values << it.value();
        }
    }
}

RecordSetModel::SubmitResult RecordSetModel::submitRow()
{
    if (m_editRow < 0)
        return SubmitResult::Saved;
    const int row = m_editRow;
    if (!isDirty()) {
        // For a saved row this only repaints its stored values.
        revertRow();  // nothing typed: an added row is simply dropped
        return SubmitResult::Saved;
    }
    // An empty table name means the set was not read from one table, so there is nowhere to write.
    if (m_table.isEmpty()) {
        setError(QStringLiteral("The rows of this set cannot be changed"));
        return SubmitResult::Refused;
    }

    const bool adding = row == m_newRow;
    QStringList names;
    QVariantList values;
    pendingChanges(adding, names, values);
    // A reference, so the rowid InsertRow gives lands in the row itself and later edits update
    // that row.
    qint64 &rowid = m_rows[size_t(row)].rowid;
    int changedRows = 0;
    const bool written = tryWrite([&](Database &db) {
        if (adding)
            rowid = InsertRow(db, m_table, names, values);
        else
            changedRows = UpdateRow(db, m_table, rowid, names, values);
    });
    if (!written)
        return SubmitResult::Refused;
    // UpdateRow's count of changed rows is 0 when no row with that rowid exists any longer.
    if (!adding && changedRows == 0) {
        // Another program deleted the row after it was read. Adding it back
        // would undo that deletion, so the edit goes no further.
        forgetGoneRow(row);
        return SubmitResult::RowGone;
    }

    m_lastModified = rowid;
    // Show the row as the engine keeps it.
    if (!reloadRow(row)) {
        m_rows[size_t(row)].values = m_pending;
        m_rows[size_t(row)].loaded = true;
    }
    // The edit state is cleared only after the stored values are in place, so value() switches to
    // them at once.
    m_editRow = -1;
    if (adding)
        m_newRow = -1;
    m_pending.clear();
    m_changed.clear();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return SubmitResult::Saved;
}

void RecordSetModel::forgetGoneRow(int row)
{
    Row &r = m_rows[size_t(row)];
    // One null per field, marked loaded, so the row shows empty without being read.
    r.values = QVector<QVariant>(m_fields.size());
    r.loaded = true;
    m_editRow = -1;
    m_pending.clear();
    m_changed.clear();
    setError(QStringLiteral(
        "This row has been deleted by another program. Your changes were not saved."));
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordSetModel::revertRow()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    m_editRow = -1;
    m_pending.clear();
    m_changed.clear();
    // An unsaved added row leaves the set entirely. A saved row is only repainted, and only when
    // there are columns, since index(row, -1) would be invalid.
    if (row == m_newRow) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        m_newRow = -1;
        endRemoveRows();
    } else if (columnCount() > 0) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

bool RecordSetModel::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (row == m_newRow) {
        // Deleting the unsaved added row touches no table; it is dropped like a reverted edit.
        revertRow();
        return true;
    }
    if (m_table.isEmpty())
        return false;
    const qint64 rowid = m_rows[size_t(row)].rowid;
    if (!tryWrite([&](Database &db) { DeleteRow(db, m_table, rowid); }))
        return false;
    forgetDeletedRow(row);
    return true;
}

void RecordSetModel::forgetDeletedRow(int row)
{
    // Deleting the edit row discards its pending values.
    if (row == m_editRow) {
        m_editRow = -1;
        m_pending.clear();
        m_changed.clear();
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    // Indexes after the removed row shift down one: with the added row at 10, removing row 3 moves
    // it to 9.
    if (m_editRow > row)
        --m_editRow;
    if (m_newRow > row)
        --m_newRow;
    endRemoveRows();
}

bool RecordSetModel::deleteRows(QList<int> rows)
{
    // Sorted and made unique, so a row listed twice is deleted once and the removal below can run
    // from the end.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<qint64> rowids;
    for (int row : std::as_const(rows)) {
        // Any bad index, the unsaved added row, or a set without a table ends the call before
        // anything is written.
        if (row < 0 || row >= rowCount() || row == m_newRow || m_table.isEmpty())
            return false;
        rowids.push_back(m_rows[size_t(row)].rowid);
    }
    if (!tryWrite([&](Database &db) { DeleteRows(db, m_table, rowids); }))
        return false;
    // From the last, so that the rows still to remove keep their indexes.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        forgetDeletedRow(*it);
    return true;
}

void RecordSetModel::setFieldCaptions(const QHash<QString, QString> &captions)
{
    m_captions.clear();
    // Keys are stored in capitals, and headerData looks them up the same way, so captions match
    // without regard to case.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        m_captions.insert(it.key().toUpper(), it.value());
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RecordSetModel::setEmptyText(const QString &field, const QString &text)
{
    // Stored in capitals, as data() looks it up.
    m_emptyTexts.insert(field.toUpper(), text);
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Integer columns align right whatever the cell holds, empty cells included.
    if (role == Qt::TextAlignmentRole && kindOf(index.column()) == int(FieldKind::Integer))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Markers appear only in the display and foreground roles; the edit role never sees them, so
    // editing starts from empty text.
    const bool marker = role == Qt::DisplayRole || role == Qt::ForegroundRole;
    if (role != Qt::DisplayRole && role != Qt::EditRole && !marker)
        return QVariant();
    const QVariant v = value(index.row(), index.column());
    // The added row is left out, so its empty fields show no markers.
    if (v.isNull() && marker && index.row() != m_newRow) {
        // An empty field with a marker shows it, greyed.
        const QString text = m_emptyTexts.value(m_fields.value(index.column()).toUpper());
        if (text.isEmpty())
            return QVariant();
        return role == Qt::DisplayRole ? QVariant(text) : QVariant(QGuiApplication::palette().color(QPalette::PlaceholderText));
    }
    if (role == Qt::ForegroundRole)
        return QVariant();
    // A null edits as an empty string, so the editor opens empty, but displays as nothing.
    if (v.isNull())
        return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    // Text in both roles, so that every cell edits as text and the engine,
    // not the editor, decides what a field accepts.
    return TextFromValue(kindOf(index.column()), v);
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A set without a table refuses every edit.
    if (!index.isValid() || role != Qt::EditRole || m_table.isEmpty())
        return false;
    const int row = index.row();
    const int col = index.column();
    if (row >= rowCount() || col >= columnCount())
        return false;

    const QVariant v = valueFromText(col, value.toString());
    if (m_editRow != row) {
        // Typing the value a field already holds changes nothing.
        if (sameValue(v, storedValues(row).value(col)))
            return true;
        // The owner may save or drop the pending row here; whatever it leaves pending is reverted
        // next.
        if (m_editRow >= 0 && beforeEditOtherRow)
            beforeEditOtherRow(row);
        if (m_editRow >= 0 && m_editRow != row)
            revertRow();
        // Reverting can remove rows, so the row is checked again before it is opened for editing.
        if (row >= rowCount())
            return false;
        m_editRow = row;
        m_pending = storedValues(row);
        // Resized so that a row whose values could not be read still has a slot for every field.
        m_pending.resize(m_fields.size());
        m_changed = QVector<bool>(m_fields.size(), false);
    }
    if (sameValue(v, m_pending[col]))
        return true;
    m_pending[col] = v;
    // The changed flag compares with the stored value, so typing back the original clears it.
    m_changed[col] = !sameValue(v, storedValues(row).value(col));
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected; cells are editable only in a set over a table.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_table.isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QVariant();
    const QString &field = m_fields[section];
    if (role == Qt::ToolTipRole)
        return field;
    if (role != Qt::DisplayRole)
        return QVariant();
    // Without a caption the field's own name is the title.
    return m_captions.value(field.toUpper(), field);
}

} // namespace velk
