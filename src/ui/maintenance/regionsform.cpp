// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/regionsform.h"

#include "core/store/database.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/widgets/messagebox.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace velk {

namespace {

// A grid under its caption, the caption's mnemonic leading to the grid.
QWidget *Captioned(const QString &caption, DataGrid *grid)
{
    auto *box = new QWidget;
    auto *label = new QLabel(caption, box);
    label->setBuddy(grid);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(grid, 1);
    return box;
}

} // namespace

const QString RegionsForm::kRegionQuery = QStringLiteral(
    "select [REGION],[NAME] from [REGIONS] where [ASSOCIATION]=? Order by [REGION]");

RegionsForm::RegionsForm(QWidget *parent)
    : TableForm(parent, QStringLiteral("Associations and Regions"), setting::kRegionsFormPlace)
{
    deleteButton()->setVisible(false);
    // Code and name: the bonus periods are the associations form's.
    records()->setRecordSource(QStringLiteral("select [ASSOCIATION],[NAME] from [ASSOCIATIONS]"));
    records()->model()->setFieldCaptions(
        {{QStringLiteral("ASSOCIATION"), QStringLiteral("Association")},
         {QStringLiteral("NAME"), QStringLiteral("Name")}});
    m_associationsGrid = new DataGrid;
    m_associationsGrid->setObjectName(QStringLiteral("associationsGrid"));
    m_associationsGrid->bind(records());
    m_associationsGrid->allowSorting();
    m_associationsGrid->setDeleteHandler([] {});  // associations are not deleted here

    // The region list's own control: it only feeds the grid, so its bar is
    // not shown.
    m_regionRecords = new DataControl(this);
    m_regionRecords->setObjectName(QStringLiteral("regionRecords"));
    m_regionRecords->setVisible(false);
    m_regionRecords->model()->setFieldCaptions(
        {{QStringLiteral("REGION"), QStringLiteral("Region")},
         {QStringLiteral("NAME"), QStringLiteral("Name")}});
    m_regionsGrid = new DataGrid;
    m_regionsGrid->setObjectName(QStringLiteral("regionsGrid"));
    m_regionsGrid->bind(m_regionRecords);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    split->addWidget(Captioned(QStringLiteral("A&ssociations:"), m_associationsGrid));
    split->addWidget(Captioned(QStringLiteral("R&egions of the association:"), m_regionsGrid));
    contentLayout()->addWidget(split);

    // A region added to the list belongs to the association it was added
    // to, also one that is new and saved only later.
    m_regionRecords->setNewRowDefaults(
        [this] { return QVariantMap{{QStringLiteral("ASSOCIATION"), regionAssociation()}}; });
    connect(m_regionRecords, &DataControl::rowSaved, this, [this](qint64 rowid, bool added) {
        if (added && m_regionOwner < 0 && m_savedNewAssociation < 0)
            m_regionsAwaitingAssociation << rowid;
    });
    connect(records(), &DataControl::rowSaved, this, &RegionsForm::associationSaved);

    openData();
    // The form's load re-reads the associations once more.
    records()->refresh();
}

QVariant RegionsForm::associationCodeOfRow(qint64 rowid) const
{
    const RecordSetModel *model = records()->model();
    return model->value(model->rowOfId(rowid), model->fieldIndex(QStringLiteral("ASSOCIATION")));
}

QVariant RegionsForm::regionAssociation() const
{
    if (m_regionOwner >= 0)
        return associationCodeOfRow(m_regionOwner);
    if (m_savedNewAssociation >= 0)
        return associationCodeOfRow(m_savedNewAssociation);
    // A new association not saved yet: its code as typed so far.
    const QString typed = records()->field(QStringLiteral("ASSOCIATION")).toString();
    return typed.isEmpty() ? QVariant() : QVariant(typed);
}

void RegionsForm::associationSaved(qint64 rowid, bool added)
{
    if (!added || m_regionOwner >= 0)
        return;
    // The new association whose regions are listed now has its code.
    m_savedNewAssociation = rowid;
    const QVariant code = associationCodeOfRow(rowid);
    for (qint64 region : std::as_const(m_regionsAwaitingAssociation)) {
        try {
            if (Database *db = m_regionRecords->database())
                db->Execute(QStringLiteral("UPDATE REGIONS SET ASSOCIATION = ? WHERE rowid = ?"),
                            {code, region});
        } catch (const DbError &e) {
            ShowMessage(QStringLiteral("Data error event hit err:") + e.message(),
                        MessageButtons::Ok, kAppTitle, this);
        }
    }
    m_regionsAwaitingAssociation.clear();
}

void RegionsForm::onRowChanged()
{
    // A region still being typed belongs to the association it was typed
    // under: saved before the list changes to another one.
    if (!m_regionRecords->savePendingRow())
        m_regionRecords->model()->revertRow();
    m_regionOwner = records()->bookmark();
    m_savedNewAssociation = -1;
    m_regionsAwaitingAssociation.clear();

    // Each step by itself: one that fails does not stop the next.
    const QString association = records()->field(QStringLiteral("ASSOCIATION")).toString();
    m_regionRecords->setRecordSource(kRegionQuery, {association});
    m_regionRecords->refresh();
    records()->setCaption(QStringLiteral("Record: ")
                             + QString::number(records()->position() + 1));
}

void RegionsForm::closeOtherDataControls()
{
    m_regionRecords->closeRecords();
}

} // namespace velk
