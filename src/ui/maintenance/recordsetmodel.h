// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a bound data control: the result of its record source (a SELECT
// over one table, values bound to its ? placeholders), read through the
// control's own connection, with one row at a time open for editing.
//
// A set over one table is opened as its rowids alone (ReadTableRowIds); the
// values of a row are read when it is first looked at, with the rest of its
// page (ReadRowsByRowid), and the pages looked at longest ago are let go, so
// that a list of hundreds of thousands of summits opens at once and pages
// in constant memory. Any other set is read whole (ReadTableRows).
//
// Every row carries the table's rowid, so a change or a deletion touches that
// one row even where the table holds identical rows (the tables have no
// primary key). Edits collect in a pending buffer and reach the table only
// when the owner calls submitRow(): the data control does so when the user
// leaves a changed row. Values go to the engine as typed, apart from date
// text, which is turned into the stored yyyy-mm-dd form. pendingRowProblem()
// tells what the schema would refuse (no date, a text too long, text in a
// number field) before the row is sent; whatever the engine still refuses
// comes back as lastError().
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include "core/store/tablerows.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace velk {

class Database;

class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSetModel(QObject *parent = nullptr);

    // Runs `sql` on the connection; the rows replace the current ones.
    // False (rows cleared, lastError set) when the engine refuses it. The
    // connection is used until the next select or clear.
    bool select(Database &db, const QString &sql, const QVariantList &params);
    void clear();

    // The last failure: its text, and the engine's result code (0 when the
    // failure was not the engine's).
    QString lastErrorText() const { return m_lastErrorText; }
    int lastErrorCode() const { return m_lastErrorCode; }
    QString tableName() const { return m_table; }   // empty when the rows cannot be changed
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;       // without regard to case; -1 when unknown
    // The schema's kind of a column (schema::FieldKind) and its longest text
    // in characters (0: no limit).
    int fieldKind(int column) const { return kindOf(column); }
    int fieldMaxLength(int column) const { return m_maxLengths.value(column); }
    // Column titles in words, by field name (without regard to case); a field
    // without one is titled by its name. The field's name is the title's
    // tooltip, as the messages about a value name it.
    void setFieldCaptions(const QHash<QString, QString> &captions);
    // What an empty value of a field shows (greyed), by field name: a marker
    // such as "no period". Editing still starts from an empty text.
    void setEmptyText(const QString &field, const QString &text);

    // The value as stored, or as pending while the row is being edited.
    QVariant value(int row, int column) const;
    qint64 rowId(int row) const;                     // -1 for a row not yet saved
    int rowOfId(qint64 rowid) const;                 // -1 when not in the set

    // --- editing ---
    int editRow() const { return m_editRow; }        // row with a pending edit, -1 for none
    bool isDirty() const;                            // the pending row holds changed values
    int newRow() const { return m_newRow; }          // unsaved added row, -1 for none
    int savedRowCount() const { return rowCount() - (m_newRow >= 0 ? 1 : 0); }
    // Values given to every added row unless the user typed one (field ->
    // value), asked for at the moment the row is saved.
    void setNewRowDefaults(std::function<QVariantMap()> defaults) { m_defaults = std::move(defaults); }
    // Adds an empty, unsaved row at the end and gives its index.
    int appendNewRow();
    enum class SubmitResult {
        Saved,     // written (or nothing to write)
        Refused,   // the engine refused it: lastError set, the pending values kept
        RowGone,   // the row was deleted by another program meanwhile
    };
    // Writes the pending row to the table (an added row without any value is
    // dropped). A changed row that is no longer in the table is not written
    // again: its pending values are dropped, it shows empty as any row found
    // gone does, and lastErrorText() tells the user so.
    SubmitResult submitRow();
    // Drops the pending values; an unsaved added row is removed.
    void revertRow();
    // What is wrong with the pending row in the user's terms ("DATE_ACTIVATED:
    // Date must be a real date like 05-Mar-2026"), or empty when each changed
    // value fits its field. The forms check this themselves, so that a
    // database without the schema's CHECK constraints gets no bad values.
    QString pendingRowProblem() const;
    // The same for one value of a field of the given kind and length limit
    // (0: none), as ValueFromText gives it.
    static QString ValueProblem(int kind, int maxLength, const QVariant &value);
    // The same for a value of a position field whose degrees go from
    // -limit to limit (PositionFieldLimit), as DegreesFromText gives it.
    static QString DegreesProblem(double limit, const QVariant &value);
    // Deletes a saved row from the table and from the set.
    bool deleteRow(int row);
    // Deletes saved rows from the table in one transaction, and from the
    // set; all or none (lastError set).
    bool deleteRows(QList<int> rows);
    qint64 lastModified() const { return m_lastModified; }

    // Called before an edit starts on `row` while another row is pending, so
    // that the owner can save or drop that one first.
    std::function<void(int row)> beforeEditOtherRow;

    // --- QAbstractItemModel ---
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Turns typed text into the value sent to the engine for a field of the
    // given kind (schema::FieldKind): empty text is null, a date in
    // dd-mmm-yyyy or yyyy-mm-dd form becomes yyyy-mm-dd, a whole number in
    // a number field becomes a number; anything else stays as typed.
    static QVariant ValueFromText(int kind, const QString &text);
    // Typed text of a position field: empty text is null, a finite decimal
    // number ("53.0685", " -4 ") becomes that number of degrees; anything
    // else stays as typed, for DegreesProblem to refuse.
    static QVariant DegreesFromText(const QString &text);
    // The text shown and edited for a stored value: dates as dd-mmm-yyyy.
    static QString TextFromValue(int kind, const QVariant &value);

private:
    // Drops the rows, the fields and any pending edit (inside a model reset).
    void forgetRows();

    struct Row {
        qint64 rowid = -1;
        QVector<QVariant> values;   // as stored; empty until loaded
        bool loaded = false;
    };
    // Rows read together, and the number of such pages kept in memory.
    static constexpr int kPageRows = 256;
    static constexpr size_t kKeptPages = 64;

    // The stored values of a row, read with its page when not in memory.
    QVector<QVariant> storedValues(int row) const;
    void loadPageOf(int row) const;

    int kindOf(int column) const;
    // The value sent to the engine for text typed into a column.
    QVariant valueFromText(int column, const QString &text) const;
    bool reloadRow(int row);
    // The pending row's changed fields with their values; an added row also
    // takes the defaults of the fields the user left empty.
    void pendingChanges(bool adding, QStringList &names, QVariantList &values) const;
    // Takes a row deleted from the table out of the set, with its pending
    // edit.
    void forgetDeletedRow(int row);
    // Drops the pending edit of a saved row found gone; the row shows empty.
    void forgetGoneRow(int row);
    void setError(const QString &text, int code = 0);
    // Runs work on the engine; false, with the error set, when it fails.
    template <typename Work>
    bool tryEngine(Work work);
    // Runs a write after the file's check (a read-only or damaged file is
    // refused with nothing written); false, with the error set, when
    // either fails.
    template <typename Write>
    bool tryWrite(Write write);

    Database *m_db = nullptr;
    QHash<QString, QString> m_captions;    // by field name in capitals
    QHash<QString, QString> m_emptyTexts;  // by field name in capitals
    QString m_table;
    QStringList m_fields;
    QVector<int> m_kinds;            // schema::FieldKind per column
    QVector<int> m_maxLengths;       // characters per column; 0 for no limit
    QVector<double> m_degreeLimits;  // per column: degrees of a position field; 0 for others
    // Mutable: a row is read when it is first looked at, also through the
    // const item-model interface.
    mutable std::vector<Row> m_rows;
    std::optional<TableRowIds> m_pageSource;   // set when rows are read by page
    mutable std::deque<int> m_loadedPages;     // first rows of the pages read, oldest first
    int m_editRow = -1;
    int m_newRow = -1;
    QVector<QVariant> m_pending;     // values of the pending row
    QVector<bool> m_changed;
    std::function<QVariantMap()> m_defaults;
    qint64 m_lastModified = -1;
    mutable QString m_lastErrorText;
    mutable int m_lastErrorCode = 0;
};

} // namespace velk
