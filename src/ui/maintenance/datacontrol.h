// SPDX-License-Identifier: GPL-3.0-or-later
// The bound data control of the maintenance forms: a navigation bar (first,
// previous, next and last buttons around a caption) that owns its own
// connection to the database file and a set of rows from its record source,
// holds the current row, and writes a changed row back when the user leaves
// it. Grids and text boxes bind to its model; it raises beforeLeavingRow
// before each of its actions, repositioned after the current row changed,
// and engineError when the engine fails in one of its own actions.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include "ui/maintenance/recordsetmodel.h"

#include <functional>
#include <memory>

class QDataWidgetMapper;
class QLabel;
class QToolButton;

namespace velk {

class Database;

class DataControl : public QWidget {
    Q_OBJECT
public:
    // What the control is about to do when it raises beforeLeavingRow.
    enum class Action {
        MoveFirst,
        MovePrevious,
        MoveNext,
        MoveLast,
        AddNew,
        Update,
        Delete,
        Bookmark,  // to another row by its rowid, or a grid's user moved
        Close,
    };
    // Error numbers the control raises itself; engine failures carry the
    // engine's own code.
    static constexpr int kErrCannotOpen = 14;

    explicit DataControl(QWidget *parent = nullptr);
    ~DataControl() override;

    // The database file, relative to the working directory ("velk.mdb").
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &fileName) { m_databaseName = fileName; }
    // The file a new control opens: velk.mdb unless a scope names another
    // (the main window names its own database while a form is open, so that
    // the forms work on the file the planner has open).
    static QString defaultDatabaseName();
    class DefaultDatabaseScope {
    public:
        explicit DefaultDatabaseScope(const QString &fileName);
        ~DefaultDatabaseScope();
        DefaultDatabaseScope(const DefaultDatabaseScope &) = delete;
        DefaultDatabaseScope &operator=(const DefaultDatabaseScope &) = delete;

    private:
        QString m_previous;
    };
    // The record source: a SELECT over one table; values go to its ?
    // placeholders. Takes effect at the next refresh.
    QString recordSource() const { return m_recordSource; }
    QVariantList recordSourceValues() const { return m_values; }
    void setRecordSource(const QString &sql, const QVariantList &values = {});
    // The rows in the order of one field (ascending or descending) in place
    // of the record source's own; an empty field restores that. The order
    // is the engine's (ORDER BY), so a set read by pages stays so. The rows
    // are read again and the row that was current stays current.
    void sortBy(const QString &field, Qt::SortOrder order);
    QString sortField() const { return m_sortField; }
    // The statement the next refresh runs: the record source in the order
    // chosen by sortBy.
    QString effectiveSource() const;
    // Values an added row takes for fields the user left empty, asked for
    // when the row is saved.
    void setNewRowDefaults(std::function<QVariantMap()> defaults);

    QString caption() const;
    void setCaption(const QString &caption);

    RecordSetModel *model() const { return m_model; }
    // The control's own connection; null until the first refresh opened it.
    Database *database() const { return m_database.get(); }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

    // --- the set of rows ---
    // Opens the connection when needed and re-runs the record source, then
    // goes to the first row. Failures come to engineError; false then.
    bool refresh();
    bool isOpen() const { return m_opened; }
    // A record set's moves: previous may go to before the first row and
    // next past the last (atStart, atEnd), where the bar's buttons stop.
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    void addNew();
    // Deletes the current row; it stays deleted-current (no current row)
    // until the next move. False, with lastErrorText(), when there is no
    // current row or the engine refuses.
    bool deleteCurrent();
    // Deletes several saved rows in one transaction (all or none; a refusal
    // comes to engineError and gives false), then goes to the row that
    // followed the first of them, past the end when none did.
    bool deleteRows(const QList<int> &rows);
    // Saves the bound values into the current row. False when the engine
    // refused them (reported through engineError; the values stay for
    // correction), or when another program deleted the row (the user is
    // told; the values are dropped and the row shows empty).
    bool updateRecord();
    // The data control's close: beforeLeavingRow(Close), then the pending
    // row is saved (a row refused then is dropped, after its message).
    void closeRecords();
    // Saves the row being edited, if any, where it stands. False when it is
    // refused (the message has been shown and the values stay pending) or
    // found gone (the message has been shown and the values dropped).
    bool savePendingRow();

    bool atEnd() const;
    bool atStart() const;
    int position() const;     // from 0; -1 when there is no current row
    int recordCount() const;  // saved rows of the set
    qint64 bookmark() const;  // rowid of the current row, -1 for none
    bool setBookmark(qint64 bookmark);
    qint64 lastModified() const;
    QVariant field(const QString &name) const;   // current row; null when none
    QString lastErrorText() const { return m_lastErrorText; }

    // The row bound views show: the current row, the unsaved added row, or,
    // past the end, the grid's new-row line (the row after the last).
    int viewRow() const;
    // True while the control itself reshapes its rows; views ignore their
    // own current-row changes then.
    bool isBusy() const { return m_busy > 0; }

    // --- bound views ---
    // A mapper over model(): it follows the current row; the control writes
    // its widgets into the row before each action.
    void bindMapper(QDataWidgetMapper *mapper);
    // A grid's user moved to `row` (the row after the last: the new-row line).
    void goToRow(int row);
    // A grid's user deleted the current row: delete it and go to the next;
    // a failure comes to engineError.
    void deleteFromGrid();

signals:
    // Before each action that may leave or change the current row. `*save`
    // says whether the row's pending edits are saved (true when there are
    // any); a handler sets it to false to drop them instead.
    void beforeLeavingRow(DataControl::Action action, bool *save);
    void repositioned();
    void engineError(int number, const QString &description, int *response);
    // Bound views write pending editor text into the model now.
    void flushRequested();
    // The row bound views show changed (see viewRow()).
    void currentRowChanged(int row);
    // A row was written to the table: its rowid, and whether it was added.
    void rowSaved(qint64 rowid, bool added);
    // The control's connection has just been opened, before its record
    // source is first run: a handler may choose the record source by what
    // the database holds (database() is set).
    void connectionOpened();

private:
    struct Busy;
    bool openConnection();
    void flushViews();
    // beforeLeavingRow, then save or drop the pending row. False when the
    // row is refused: it stays current with the values as typed.
    bool leaveRow(Action action);
    // The form's own checks of the pending row, then the engine; the user
    // is told when the row is refused or found gone.
    RecordSetModel::SubmitResult submitPendingRow();
    void moveTo(int pos);
    void reportEngineError(int number, const QString &text);
    void reportModelError();
    // One of the four moves (MoveFirst to MoveLast): the row is left, then
    // the control goes to moveTarget().
    void move(Action action, bool stopAtEnds);
    int moveTarget(Action action, bool stopAtEnds) const;

    QString m_databaseName = defaultDatabaseName();
    QString m_recordSource;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QVariantList m_values;
    std::unique_ptr<Database> m_database;
    bool m_opened = false;
    RecordSetModel *m_model = nullptr;
    QVector<QPointer<QDataWidgetMapper>> m_mappers;
    // -1 before the first row; 0..n-1 a row; n past the end. While a row is
    // being added it is that row's index (n).
    int m_pos = -1;
    bool m_currentDeleted = false;
    int m_busy = 0;
    QString m_lastErrorText;
    int m_lastErrorNumber = 0;

    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QLabel *m_caption = nullptr;
};

} // namespace velk
