// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/associationsform.h"

#include "core/geo/datetext.h"
#include "core/store/bonusperiod.h"
#include "core/store/database.h"
#include "ui/maintenance/bonusperioddialog.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/widgets/messagebox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

namespace velk {

namespace {

// Every association, sorted by code; showOnlyWithoutPeriod switches between this and
// kWithoutPeriod.
const QString kAllAssociations = QStringLiteral("select * from [ASSOCIATIONS] Order by [ASSOCIATION]");
// The same query narrowed by the kWithoutBonusPeriod condition, inserted as-is after "where", with
// the same order.
const QString kWithoutPeriod = QStringLiteral("select * from [ASSOCIATIONS] where ")
                               + QLatin1String(kWithoutBonusPeriod)
                               + QStringLiteral(" Order by [ASSOCIATION]");

} // namespace

const QString AssociationsForm::kNoPeriod = QStringLiteral("no period");

AssociationsForm::AssociationsForm(QWidget *parent)
    : GridTableForm(parent, QStringLiteral("Associations"), setting::kAssociationsFormPlace,
                    kAllAssociations)
{
    // Associations cannot be deleted here: the button is hidden, and below, the grid's Delete key
    // is given a handler that does nothing.
    deleteButton()->setVisible(false);
    RecordSetModel *model = records()->model();
    model->setFieldCaptions({{QStringLiteral("ASSOCIATION"), QStringLiteral("Association")},
                             {QStringLiteral("NAME"), QStringLiteral("Name")},
                             {QStringLiteral("BONUS_START"), QStringLiteral("Bonus starts")},
                             {QStringLiteral("BONUS_END"), QStringLiteral("Bonus ends")},
                             {QStringLiteral("BONUS_HEIGHT"), QStringLiteral("Bonus height (m)")}});
    // Empty BONUS_START and BONUS_END cells show kNoPeriod instead of a blank.
    model->setEmptyText(QStringLiteral("BONUS_START"), kNoPeriod);
    model->setEmptyText(QStringLiteral("BONUS_END"), kNoPeriod);
    // Whole rows are selected, matching selectedAssociations, which reads each selected row's
    // code.
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The height's numbers stay under their title.
    grid()->horizontalHeader()->setStretchLastSection(false);
    // An association is not deleted here (there is no Delete): the key does
    // nothing.
    grid()->setDeleteHandler([] {});

    m_withoutPeriod =
        new QCheckBox(QStringLiteral("Only associations &without a bonus period"), this);
    m_withoutPeriod->setObjectName(QStringLiteral("withoutPeriod"));
    // Index 0 puts the filter above the grid in the content layout.
    contentLayout()->insertWidget(0, m_withoutPeriod);
    connect(m_withoutPeriod, &QCheckBox::toggled, this,
            [this](bool only) { showOnlyWithoutPeriod(only); });

    // The button gets no parent here; addBarButton places it in the form's button bar.
    auto *setPeriod = new QPushButton(QStringLiteral("Set &Bonus Period..."));
    setPeriod->setObjectName(QStringLiteral("setPeriodButton"));
    setPeriod->setToolTip(
        QStringLiteral("Give the selected associations one bonus period in one step"));
    addBarButton(setPeriod);
    connect(setPeriod, &QPushButton::clicked, this, &AssociationsForm::askForBonusPeriod);
    // The data is opened only after the captions, empty texts and grid settings above are in
    // place.
    openData();
    // The filter above the table comes before it.
    setTabOrder(m_withoutPeriod, grid());
}

void AssociationsForm::showOnlyWithoutPeriod(bool only)
{
    // Called from code with a value the box does not show, it only ticks or clears the box;
    // toggled then calls back with matching values, so the query is set once.
    if (m_withoutPeriod->isChecked() != only) {
        m_withoutPeriod->setChecked(only);  // comes back here through toggled
        return;
    }
    // Changing the record source does not reread by itself here; refresh reads the rows with the
    // new query.
    records()->setRecordSource(only ? kWithoutPeriod : kAllAssociations);
    records()->refresh();
}

QStringList AssociationsForm::selectedAssociations() const
{
    const RecordSetModel *model = records()->model();
    const int code = model->fieldIndex(QStringLiteral("ASSOCIATION"));
    QStringList codes;
    for (int row : grid()->selectedRecordRows()) {
        const QString c = model->value(row, code).toString();
        // Empty codes are skipped and a repeated code is kept once, in the order of the selected
        // rows: rows A, B, A give [A, B].
        if (!c.isEmpty() && !codes.contains(c))
            codes << c;
    }
    return codes;
}

void AssociationsForm::askForBonusPeriod()
{
    // What the user typed is saved first, so that the period goes to the
    // rows as they now stand.
    if (!records()->savePendingRow())
        return;
    const QStringList codes = selectedAssociations();
    // With no code to give the period to, the user is told and no dialog opens.
    if (codes.isEmpty()) {
        ShowMessage(QStringLiteral("Select the associations to give a bonus period first."),
                    MessageButtons::Ok, kAppTitle, this);
        return;
    }
    // The editors start from the current association's period.
    BonusPeriod start;
    // A stored date that gives an invalid QDate makes the dialog's editor start at today.
    start.start = ParseIsoDate(records()->field(QStringLiteral("BONUS_START")).toString());
    start.end = ParseIsoDate(records()->field(QStringLiteral("BONUS_END")).toString());
    // A null height leaves `start.height` empty, which the dialog shows as "none".
    const QVariant height = records()->field(QStringLiteral("BONUS_HEIGHT"));
    if (!height.isNull())
        start.height = height.toInt();
    BonusPeriodDialog dialog(codes, start, this);
    // Cancel changes nothing; OK applies the period to the selection as it stands then.
    if (dialog.exec() == QDialog::Accepted)
        applyBonusPeriod(dialog.period());
}

bool AssociationsForm::applyBonusPeriod(const BonusPeriod &period)
{
    // Saved again here because applyBonusPeriod is public and may be called without
    // askForBonusPeriod.
    if (!records()->savePendingRow())
        return false;
    const QStringList codes = selectedAssociations();
    Database *db = records()->database();
    // Without a selection or an open database there is nothing to change, and no message is shown.
    if (codes.isEmpty() || !db)
        return false;
    // The rows stay selected, and the current row current, once the rows
    // are read again.
    const RecordSetModel *model = records()->model();
    // Row ids are kept, not row numbers, because the refresh reads the rows anew and their numbers
    // can change.
    QList<qint64> selected;
    for (int row : grid()->selectedRecordRows())
        selected << model->rowId(row);
    // A negative bookmark means there was no current row; only a non-negative one is restored
    // after the refresh.
    const qint64 current = records()->bookmark();
    // One call for all the codes; on a DbError the message is shown and the grid is not refreshed.
    try {
        SetBonusPeriod(*db, codes, period);
    } catch (const DbError &e) {
        ShowMessage(QStringLiteral("Data error event hit err:") + e.message(), MessageButtons::Ok,
                    kAppTitle, this);
        return false;
    }
    records()->refresh();
    if (current >= 0)
        records()->setBookmark(current);
    // Each row still present is selected from its first to its last column, as whole-row selection
    // would.
    QItemSelection keep;
    for (qint64 rowid : std::as_const(selected)) {
        const int row = model->rowOfId(rowid);
        // A row can drop out of the list: with the filter on, an association that now has a period
        // is no longer read.
        if (row >= 0)
            keep.select(grid()->model()->index(row, 0),
                        grid()->model()->index(row, grid()->model()->columnCount() - 1));
    }
    // ClearAndSelect replaces whatever selection the refresh left with the rows kept.
    grid()->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
    return true;
}

} // namespace velk
