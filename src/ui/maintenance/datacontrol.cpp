// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/datacontrol.h"

#include "core/store/database.h"
#include "core/text/quoting.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QDataWidgetMapper>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace velk {

// Marks the stretch in which the control itself changes its rows, so that
// bound views do not take their own current-row changes for the user's. The
// hourglass shows meanwhile (a message to the user shows the normal pointer).
struct DataControl::Busy {
    explicit Busy(DataControl *c) : control(c) { ++control->m_busy; }
    // Once the action is over, bound views are told where the control is:
    // a dropped row may have moved a grid's cursor meanwhile.
    ~Busy()
    {
        if (--control->m_busy == 0)
            emit control->currentRowChanged(control->viewRow());
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
    DataControl *control;
    const WaitCursor hourglass;
};

DataControl::DataControl(QWidget *parent) : QWidget(parent)
{
    m_model = new RecordSetModel(this);
    // An edit that starts on another row than the pending one: that row is
    // left, so it is saved by the usual rule.
    m_model->beforeEditOtherRow = [this](int) {
        if (submitPendingRow() != RecordSetModel::SubmitResult::Saved)
            m_model->revertRow();
    };

    auto makeButton = [this](QStyle::StandardPixmap icon, Qt::ArrowType arrow, const QString &name) {
        auto *b = new QToolButton(this);
        if (arrow != Qt::NoArrow)
            b->setArrowType(arrow);
        else
            b->setIcon(style()->standardIcon(icon));
        b->setToolTip(name);
        b->setAccessibleName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        return b;
    };
    m_first = makeButton(QStyle::SP_MediaSkipBackward, Qt::NoArrow, QStringLiteral("First"));
    m_previous = makeButton(QStyle::SP_CustomBase, Qt::LeftArrow, QStringLiteral("Previous"));
    m_next = makeButton(QStyle::SP_CustomBase, Qt::RightArrow, QStringLiteral("Next"));
    m_last = makeButton(QStyle::SP_MediaSkipForward, Qt::NoArrow, QStringLiteral("Last"));
    m_caption = new QLabel(QStringLiteral(" "), this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    m_caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);

    // The bar's buttons stop at the first and the last row.
    connect(m_first, &QToolButton::clicked, this, [this] { move(Action::MoveFirst, true); });
    connect(m_previous, &QToolButton::clicked, this, [this] { move(Action::MovePrevious, true); });
    connect(m_next, &QToolButton::clicked, this, [this] { move(Action::MoveNext, true); });
    connect(m_last, &QToolButton::clicked, this, [this] { move(Action::MoveLast, true); });
}

DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString &sql, const QVariantList &values)
{
    m_recordSource = sql;
    m_values = values;
}

QString DataControl::effectiveSource() const
{
    if (m_sortField.isEmpty())
        return m_recordSource;
    // The record source's own order, if any, gives way to the chosen one;
    // the rowid keeps equal values in a steady order.
    QString sql = m_recordSource;
    const int own = sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (own >= 0)
        sql.truncate(own);
    QString quoted = m_sortField;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString direction = m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" ASC")
                                                                 : QStringLiteral(" DESC");
    return sql + QStringLiteral(" Order by \"") + quoted + QLatin1Char('"') + direction
           + QStringLiteral(", rowid") + direction;
}

void DataControl::sortBy(const QString &field, Qt::SortOrder order)
{
    if (field == m_sortField && (field.isEmpty() || order == m_sortOrder))
        return;
    const qint64 current = bookmark();
    m_sortField = field;
    m_sortOrder = order;
    if (!refresh() || current < 0)
        return;
    setBookmark(current);
}

bool DataControl::deleteRows(const QList<int> &rows)
{
    Busy busy(this);
    flushViews();
    bool save = false;
    emit beforeLeavingRow(Action::Delete, &save);
    // Edits pending elsewhere are dropped with the rows they belong to, or
    // kept by the usual rule when they belong to a row that stays.
    if (m_model->editRow() >= 0 && !rows.contains(m_model->editRow())
        && submitPendingRow() == RecordSetModel::SubmitResult::Refused)
        return false;
    m_model->revertRow();
    if (rows.isEmpty())
        return true;
    const int first = *std::min_element(rows.begin(), rows.end());
    if (!m_model->deleteRows(rows)) {
        reportModelError();
        return false;
    }
    m_currentDeleted = false;
    moveTo(std::min(first, m_model->savedRowCount()));
    return true;
}

namespace {
QString &defaultDatabaseNameSlot()
{
    static QString name = kDatabaseFileName;
    return name;
}
} // namespace

QString DataControl::defaultDatabaseName() { return defaultDatabaseNameSlot(); }

DataControl::DefaultDatabaseScope::DefaultDatabaseScope(const QString &fileName)
    : m_previous(defaultDatabaseNameSlot())
{
    defaultDatabaseNameSlot() = fileName;
}

DataControl::DefaultDatabaseScope::~DefaultDatabaseScope()
{
    defaultDatabaseNameSlot() = m_previous;
}

void DataControl::setNewRowDefaults(std::function<QVariantMap()> defaults)
{
    m_model->setNewRowDefaults(std::move(defaults));
}

QString DataControl::caption() const { return m_caption->text(); }
void DataControl::setCaption(const QString &caption) { m_caption->setText(caption); }

bool DataControl::openConnection()
{
    if (m_database)
        return true;
    // The file must be there already: the control never creates one.
    if (!QFileInfo(m_databaseName).isFile()) {
        reportEngineError(kErrCannotOpen,
                          QStringLiteral("Cannot find ") + QuotedPath(m_databaseName));
        return false;
    }
    try {
        m_database = Database::OpenDatabase(m_databaseName);
    } catch (const DbError &e) {
        reportEngineError(kErrCannotOpen, e.message());
        return false;
    }
    emit connectionOpened();
    return true;
}

void DataControl::reportEngineError(int number, const QString &text)
{
    m_lastErrorText = text;
    int response = 1;  // show the control's own message unless a handler says otherwise
    emit engineError(number, text, &response);
    if (response != 0)
        ShowMessage(text, MessageButtons::Ok, kAppTitle, window());
}

void DataControl::reportModelError()
{
    QString text = m_model->lastErrorText();
    if (text.isEmpty())
        text = QStringLiteral("The database engine refused the change");
    reportEngineError(m_model->lastErrorCode(), text);
}

void DataControl::flushViews()
{
    emit flushRequested();
    const bool onRow = !m_currentDeleted && m_pos >= 0 && m_pos < m_model->rowCount();
    for (const QPointer<QDataWidgetMapper> &mapper : std::as_const(m_mappers))
        if (mapper && onRow && mapper->currentIndex() == m_pos)
            mapper->submit();
}

RecordSetModel::SubmitResult DataControl::submitPendingRow()
{
    using Result = RecordSetModel::SubmitResult;
    if (m_model->editRow() < 0)
        return Result::Saved;
    if (!m_model->isDirty())
        return m_model->submitRow();  // nothing typed: an added row is dropped
    const QString problem = m_model->pendingRowProblem();
    if (!problem.isEmpty()) {
        m_lastErrorText = problem;
        ShowMessage(problem, MessageButtons::Ok, kAppTitle, window());
        return Result::Refused;
    }
    const bool adding = m_model->editRow() == m_model->newRow();
    const Result result = m_model->submitRow();
    switch (result) {
    case Result::Saved:
        emit rowSaved(m_model->lastModified(), adding);
        break;
    case Result::Refused:
        reportModelError();
        break;
    case Result::RowGone:
        // Not the engine's failure, so not its message: the user is told
        // plainly, and the row shows as it now is (empty).
        m_lastErrorText = m_model->lastErrorText();
        ShowMessage(m_lastErrorText, MessageButtons::Ok, kAppTitle, window());
        break;
    }
    return result;
}

bool DataControl::savePendingRow()
{
    Busy busy(this);
    flushViews();
    return submitPendingRow() == RecordSetModel::SubmitResult::Saved;
}

bool DataControl::leaveRow(Action action)
{
    bool save = m_model->isDirty();
    emit beforeLeavingRow(action, &save);
    if (m_model->editRow() < 0)
        return true;
    if (!save) {
        m_model->revertRow();
        return true;
    }
    // A refused row stays current with the values as typed, so that the
    // user can correct them; the move does not happen. A row found gone
    // holds nothing to correct: the move goes on.
    return submitPendingRow() != RecordSetModel::SubmitResult::Refused;
}

void DataControl::moveTo(int pos)
{
    m_pos = pos;
    const bool onRow = m_pos >= 0 && m_pos < m_model->rowCount();
    for (const QPointer<QDataWidgetMapper> &mapper : std::as_const(m_mappers)) {
        if (!mapper)
            continue;
        if (onRow) {
            mapper->setCurrentIndex(m_pos);
        } else {
            // No current row: the boxes show nothing.
            for (int c = 0; c < m_model->columnCount(); ++c) {
                QWidget *w = mapper->mappedWidgetAt(c);
                if (auto *edit = qobject_cast<QLineEdit *>(w))
                    edit->clear();
                else if (w)
                    w->setProperty(mapper->mappedPropertyName(w), QVariant());
            }
        }
    }
    emit currentRowChanged(viewRow());
    emit repositioned();
}

bool DataControl::refresh()
{
    Busy busy(this);
    flushViews();
    // Values typed into the row shown are saved first; a refused row cannot
    // survive the new rows and is dropped after its message.
    if (submitPendingRow() != RecordSetModel::SubmitResult::Saved)
        m_model->revertRow();
    m_currentDeleted = false;
    m_opened = true;
    bool ok = openConnection();
    if (ok) {
        ok = m_model->select(*m_database, effectiveSource(), m_values);
        if (!ok)
            reportModelError();
    } else {
        m_model->clear();
    }
    moveTo(0);  // the first row, or past the end of an empty set
    return ok;
}

// Where a move goes from the current row among the saved rows. The bar's
// buttons stop at the first and the last row; the methods, as a record
// set's moves, may go to before the first row (previous) or past the last
// (next).
int DataControl::moveTarget(Action action, bool stopAtEnds) const
{
    const int n = m_model->savedRowCount();
    switch (action) {
    case Action::MoveFirst:
        return 0;
    case Action::MovePrevious:
        return std::max(stopAtEnds ? 0 : -1, std::min(m_pos, n) - 1);
    case Action::MoveNext: {
        // After a deletion the row in the deleted one's place is the next one.
        const int next = m_currentDeleted ? m_pos : m_pos + 1;
        return std::max(0, std::min(next, stopAtEnds ? n - 1 : n));
    }
    case Action::MoveLast:
        return std::max(0, n - 1);
    default:  // only the four moves move
        return m_pos;
    }
}

void DataControl::move(Action action, bool stopAtEnds)
{
    Busy busy(this);
    flushViews();
    if (!leaveRow(action))
        return;
    const int target = moveTarget(action, stopAtEnds);
    m_currentDeleted = false;
    moveTo(target);
}

void DataControl::moveFirst() { move(Action::MoveFirst, false); }
void DataControl::movePrevious() { move(Action::MovePrevious, false); }
void DataControl::moveNext() { move(Action::MoveNext, false); }
void DataControl::moveLast() { move(Action::MoveLast, false); }

void DataControl::addNew()
{
    Busy busy(this);
    flushViews();
    if (!leaveRow(Action::AddNew))
        return;
    m_currentDeleted = false;
    if (m_model->tableName().isEmpty()) {
        m_lastErrorText = QStringLiteral("Rows cannot be added to this set");
        moveTo(m_pos);
        return;
    }
    moveTo(m_model->appendNewRow());
}

bool DataControl::deleteCurrent()
{
    Busy busy(this);
    flushViews();
    bool save = m_model->isDirty();
    emit beforeLeavingRow(Action::Delete, &save);
    if (m_model->newRow() >= 0 && m_pos == m_model->newRow()) {
        // The row being added was never saved: it is simply dropped.
        m_model->revertRow();
        m_currentDeleted = true;
        emit currentRowChanged(viewRow());
        return true;
    }
    if (position() < 0) {
        m_lastErrorText = QStringLiteral("No current record.");
        m_lastErrorNumber = 0;
        return false;
    }
    if (!m_model->deleteRow(m_pos)) {
        m_lastErrorText = m_model->lastErrorText();
        m_lastErrorNumber = m_model->lastErrorCode();
        return false;
    }
    m_currentDeleted = true;
    emit currentRowChanged(viewRow());
    return true;
}

bool DataControl::updateRecord()
{
    Busy busy(this);
    flushViews();
    bool save = m_model->isDirty();
    emit beforeLeavingRow(Action::Update, &save);
    if (m_model->editRow() < 0)
        return true;  // nothing changed
    if (!save) {
        m_model->revertRow();
        return true;
    }
    // Refused, the typed values stay for correction; a row found gone has
    // dropped them.
    if (submitPendingRow() != RecordSetModel::SubmitResult::Saved)
        return false;
    emit currentRowChanged(viewRow());
    return true;
}

void DataControl::closeRecords()
{
    Busy busy(this);
    flushViews();
    if (!leaveRow(Action::Close))
        m_model->revertRow();
}

bool DataControl::setBookmark(qint64 bookmark)
{
    if (m_model->rowOfId(bookmark) < 0) {
        m_lastErrorText = QStringLiteral("Not a valid bookmark.");
        return false;
    }
    Busy busy(this);
    flushViews();
    if (!leaveRow(Action::Bookmark))
        return false;
    const int row = m_model->rowOfId(bookmark);
    m_currentDeleted = false;
    moveTo(row >= 0 ? row : m_pos);
    return row >= 0;
}

void DataControl::goToRow(int row)
{
    if (isBusy() || row < 0)
        return;
    if (row == viewRow() && !m_currentDeleted)
        return;
    // The grid's new-row line lies after every row, the unsaved one included.
    const bool toNewLine = row >= m_model->rowCount();
    Busy busy(this);
    flushViews();
    if (!leaveRow(Action::Bookmark))
        return;
    const int n = m_model->savedRowCount();
    m_currentDeleted = false;
    moveTo(toNewLine ? m_model->rowCount() : std::min(row, n));
}

void DataControl::deleteFromGrid()
{
    if (deleteCurrent())
        moveNext();
    else
        reportEngineError(m_lastErrorNumber, m_lastErrorText);
}

void DataControl::bindMapper(QDataWidgetMapper *mapper)
{
    m_mappers << mapper;
    mapper->setModel(m_model);
    mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
}

bool DataControl::atEnd() const
{
    const int n = m_model->savedRowCount();
    return m_pos >= n && m_pos != m_model->newRow();
}

bool DataControl::atStart() const
{
    return m_pos < 0 || m_model->savedRowCount() == 0;
}

int DataControl::position() const
{
    if (m_currentDeleted || m_pos < 0 || m_pos >= m_model->savedRowCount())
        return -1;
    return m_pos;
}

int DataControl::recordCount() const { return m_model->savedRowCount(); }

qint64 DataControl::bookmark() const
{
    const int pos = position();
    return pos >= 0 ? m_model->rowId(pos) : -1;
}

qint64 DataControl::lastModified() const { return m_model->lastModified(); }

QVariant DataControl::field(const QString &name) const
{
    const int col = m_model->fieldIndex(name);
    if (col < 0 || m_currentDeleted || m_pos < 0 || m_pos >= m_model->rowCount())
        return QVariant();
    return m_model->value(m_pos, col);
}

int DataControl::viewRow() const
{
    if (m_pos < 0)
        return -1;
    return std::min(m_pos, m_model->rowCount());
}

} // namespace velk
