// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the maintenance form tests: a fresh "velk.mdb" in a
// temporary working directory, the main window's own connection held open
// beside the forms' connections, and the message boxes recorded.
#pragma once

#include "core/store/database.h"
#include "support/fixture_db.h"
#include "support/message_spy.h"
#include "support/temp_workdir.h"
#include "ui/maintenance/associationsform.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/maintenance/regionsform.h"
#include "ui/maintenance/tableform.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace velk::test {

class MaintTest : public ::testing::Test {
protected:
    // Creates the database with `statements` and opens the main window's
    // connection on it, as the planner holds its own while a form is open.
    void MakeDb(const QStringList &statements = {})
    {
        MakeDatabase(QStringLiteral("velk.mdb"), statements);
        plannerConnection = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    }

    void TearDown() override
    {
        if (plannerConnection)
            plannerConnection->Close();
    }

    // The values of one column of a query, through the main connection.
    QStringList Column(const QString &sql)
    {
        QStringList out;
        for (const QVariantList &row : Query(*plannerConnection, sql).rows)
            out << (row.at(0).isNull() ? QStringLiteral("<null>") : row.at(0).toString());
        return out;
    }

    // The texts a grid shows in one column, new-row line excluded.
    static QStringList GridColumn(DataGrid *grid, int column)
    {
        QStringList out;
        for (int r = 0; r < grid->newRowLine(); ++r)
            out << grid->model()->index(r, column).data().toString();
        return out;
    }

    // The column titles as shown; with Qt::ToolTipRole, the fields' names.
    static QStringList Headers(QAbstractItemModel *model, int role = Qt::DisplayRole)
    {
        QStringList out;
        for (int c = 0; c < model->columnCount(); ++c)
            out << model->headerData(c, Qt::Horizontal, role).toString();
        return out;
    }

    // Types into a grid cell as the cell editor does.
    static void TypeInto(DataGrid *grid, int row, int column, const QString &text)
    {
        grid->model()->setData(grid->model()->index(row, column), text);
    }

    // The user clicks another row of the grid.
    static void ClickRow(DataGrid *grid, int row)
    {
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }

    static bool HourglassShown() { return QApplication::overrideCursor() != nullptr; }

    TempWorkDir dir;
    MessageSpy spy;
    std::unique_ptr<Database> plannerConnection;
};

} // namespace velk::test
