// SPDX-License-Identifier: GPL-3.0-or-later
// A main window loaded on a small summit database in a temporary working
// directory, with an English locale and the QTH at SK100400 (easting 410 km,
// northing 340 km), so that summits a whole number of km away measure
// exactly.
#pragma once

#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/locale_guard.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/temp_workdir.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}

namespace velk::test {

inline QString Sql(const QString &value)
{
    return value.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + value + QLatin1Char('\'');
}

// INSERT of one summit; a null QString or a negative number stores NULL.
inline QString SummitRow(const QString &reference, const QString &name, int alt,
                         const QString &location, int points, const QString &association)
{
    return QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, "
                          "ASSOCIATION) VALUES (%1, %2, %3, %4, %5, %6)")
        .arg(Sql(reference), Sql(name), alt < 0 ? QStringLiteral("NULL") : QString::number(alt),
             Sql(location), points < 0 ? QStringLiteral("NULL") : QString::number(points),
             Sql(association));
}

// INSERT of one association; empty texts and a negative height store NULL.
inline QString AssociationRow(const QString &code, const QString &name, const QString &start = {},
                              const QString &end = {}, int height = -1)
{
    return QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME, BONUS_START, BONUS_END, "
                          "BONUS_HEIGHT) VALUES (%1, %2, %3, %4, %5)")
        .arg(Sql(code), Sql(name), Sql(start.isEmpty() ? QString() : start),
             Sql(end.isEmpty() ? QString() : end),
             height < 0 ? QStringLiteral("NULL") : QString::number(height));
}

inline QString ActivationRow(const QString &reference, const QString &isoDate)
{
    return QStringLiteral("INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES (%1, %2)")
        .arg(Sql(reference), Sql(isoDate));
}

class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::FilePath());
        Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK100400"));
        // Maps without tiles: no test asks a tile server on the internet.
        Settings::SaveTextIn(QStringLiteral("Map"), QStringLiteral("TileUrl"), QString());
    }
    void TearDown() override
    {
        // Hidden first, while it still exists: hiding takes the focus from
        // the date box, whose check may answer with a message.
        if (form) {
            MessageSpy quiet;
            form->hide();
        }
        form.reset();
        QFile::remove(Settings::FilePath());
    }

    // Writes velk.mdb with the statements and loads the main window with
    // the default options (bonus on, activated summits left out, no limit,
    // km) and the given activation date.
    void Load(const QStringList &statements, const QDate &activation = QDate(2023, 6, 10))
    {
        MakeDatabase(QStringLiteral("velk.mdb"), statements);
        form = std::make_unique<MainWindow>();
        ASSERT_TRUE(form->start());
        SetActivationDate(activation);
    }

    void SetActivationDate(const QDate &date)
    {
        form->setActivationDate(date);
    }

    // The list's own cells (the association and region beside them are
    // read by Column).
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int c = 0; c < ResultsGrid(*form)->gridModel()->ownColumnCount(); ++c)
            cells << ResultsGrid(*form)->cell(row, c);
        return cells;
    }

    QStringList Column(int col) const
    {
        QStringList cells;
        for (int r = 1; r < ResultsGrid(*form)->rowCount(); ++r)
            cells << ResultsGrid(*form)->cell(r, col);
        return cells;
    }

    TempWorkDir dir;
    LocaleGuard locale{English()};
    std::unique_ptr<MainWindow> form;
};

} // namespace velk::test
