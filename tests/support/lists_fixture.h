// SPDX-License-Identifier: GPL-3.0-or-later
// A main window on four measured summits and one that cannot be measured,
// with the QTH at SK100400: Run Query lists Beta, Alpha, Delta, Gamma (best
// first). Helpers run the database tool in the same folder and with the same
// settings as the window.
#pragma once

#include "core/geo/earth.h"
#include "support/planner_fixture.h"
#include "ui/output/copy.h"
#include "ui/widgets/listgridmodel.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QProcess>

namespace velk::test {

inline const QStringList kListSummits = {
    AssociationRow("G", "England"),
    SummitRow("G/SP-001", "Alpha", 500, "SK110400", 4, "G"),   // 1 km east, ratio 4
    SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),   // 2 km, ratio 5
    SummitRow("G/SP-003", "Gamma", 310, "SK130440", 1, "G"),   // 5 km, ratio 0.2
    SummitRow("G/SP-004", "Delta", 320, "SK160480", 9, "G"),   // 10 km, ratio 0.9
    SummitRow("G/SP-005", "Epsilon", 330, QString(), 2, "G"),  // no grid reference
};

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// velkdb in the working folder; the settings folder is the test program's.
// Its standard output goes to `outputFile` when one is named.
inline ToolRun Velkdb(const QStringList &args, const QString &outputFile = {})
{
    QProcess p;
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    p.start(QStringLiteral(VELK_BINARY_DIR "/src/velkdb"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromLocal8Bit(p.readAllStandardError())};
}

class ListsTest : public PlannerTest {
protected:
    void LoadAndRun(const QStringList &extra = {})
    {
        Load(kListSummits + extra);
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->runQuery();
    }

    // The whole grid as Edit > Copy puts it on the clipboard.
    static QString CopiedGrid(ListGrid *grid, const std::function<void()> &copy)
    {
        grid->setCurrentRow(0);
        grid->setCurrentColumn(0);
        grid->setSelectionEnd(grid->rowCount() - 1, grid->columnCount() - 1);
        QGuiApplication::clipboard()->clear();
        copy();
        return QGuiApplication::clipboard()->text();
    }

    static LatLon Centre(const QString &ngr)
    {
        LatLon position{};
        EXPECT_TRUE(GridReferenceToWgs84(ngr, position)) << ngr;
        return position;
    }
};

} // namespace velk::test
