// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Map and File > Export... in the two list windows.
#include "support/lists_fixture.h"

#include "core/text/textsource.h"
#include "support/main_window_parts.h"
#include "support/modal.h"
#include "ui/map/mapwindow.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/output/listfileexport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QFileDialog>
#include <QFileInfo>

namespace velk::test {
namespace {

// --- menus -----------------------------------------------------------------

TEST_F(ListsTest, BothListWindowsOfferExportAndTheMapWithTheirShortcuts)
{
    // Only the actions and menus are checked here; no query is run first.
    Load(kListSummits);
    NeighboursWindow *neighbours = form->neighboursWindow();
    auto *neighboursExport = neighbours->findChild<QAction *>(QStringLiteral("exportAction"));
    auto *neighboursMap = neighbours->findChild<QAction *>(QStringLiteral("mapAction"));
    auto *neighboursFile = neighbours->findChild<QMenu *>(QStringLiteral("fileMenu"));
    ASSERT_NE(neighboursFile, nullptr);
    // An empty QKeySequence stands for an action with no shortcut. Export has none in either
    // window, and Map has Ctrl+M in both.
    struct Entry {
        QAction *action;
        const char *text;
        QKeySequence shortcut;
    };
    const Entry entries[] = {
        {ExportAction(*form), "&Export...", {}},
        {MapAction(*form), "M&ap", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {neighboursExport, "&Export...", {}},
        {neighboursMap, "M&ap", QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    for (const Entry &e : entries) {
        ASSERT_NE(e.action, nullptr) << e.text;
        EXPECT_EQ(e.action->text(), e.text);
        EXPECT_EQ(e.action->shortcut(), e.shortcut) << e.text;
    }
    // Each action must also sit in the menu it belongs to, not merely exist as a child of its
    // window.
    EXPECT_TRUE(FileMenu(*form)->actions().contains(ExportAction(*form)));
    EXPECT_TRUE(ToolsMenu(*form)->actions().contains(MapAction(*form)));
    EXPECT_TRUE(neighboursFile->actions().contains(neighboursExport));
    // Nothing to show before the first Run Query.
    EXPECT_FALSE(ExportAction(*form)->isEnabled());
    // Both start disabled, since there is no list yet to export or map.
    EXPECT_FALSE(MapAction(*form)->isEnabled());
}

// --- the map ---------------------------------------------------------------

class MapLinkTest : public ListsTest {
protected:
    // Runs the query and opens the map with Ctrl+M on the main window, as a user would. The fixed
    // size and the short wait let the canvas lay out, so the dot pixels are stable. On failure it
    // records an error and returns null, and each caller then stops at its own ASSERT_NE.
    MapWindow *OpenMap()
    {
        LoadAndRun();
        QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
        MapWindow *map = form->mapWindow();
        EXPECT_NE(map, nullptr);
        if (map) {
            map->resize(600, 500);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(map));
            QTest::qWait(20);
        }
        return map;
    }

    // Where the dot of a summit is drawn in the map's canvas.
    static QPoint DotPixel(MapWindow *map, const QString &reference)
    {
        MapScene &scene = map->scene();
        for (size_t dot = 0; dot < scene.dotCount(); ++dot)
            if (scene.describe(int(dot)).startsWith(reference + ' '))
                return scene.view().toScreen(scene.dotPlane(int(dot))).toPoint();
        ADD_FAILURE() << "no dot for " << reference;
        return {};
    }

    // The references of the selected dots, in the list's order.
    static QStringList SelectedReferences(MapWindow *map)
    {
        QStringList references;
        for (const int row : map->scene().selectedRows())
            references << map->scene().describe(map->scene().dotOfRow(row)).section(' ', 0, 0);
        references.sort();
        return references;
    }
};

TEST_F(MapLinkTest, CtrlMShowsTheListWithItsDotsAtTheirSquares)
{
    MapWindow *map = OpenMap();
    ASSERT_NE(map, nullptr);
    // Five summits are loaded, but one has no place, so only four dots are drawn.
    EXPECT_EQ(map->scene().dotCount(), 4u);  // Epsilon has no place
    EXPECT_EQ(map->windowTitle(), "Map - Most points per mile travel");
    // Beta lies 1 km east of Alpha, Delta 4 km north of Gamma: so on the map.
    const QPoint alpha = DotPixel(map, "G/SP-001"), beta = DotPixel(map, "G/SP-002");
    const QPoint gamma = DotPixel(map, "G/SP-003"), delta = DotPixel(map, "G/SP-004");
    // Screen y grows downward, so the dot further north has the smaller y. Beta sits at the same
    // northing as Alpha, so its y is allowed to differ by at most 1 pixel of rounding.
    EXPECT_GT(beta.x(), alpha.x());
    EXPECT_NEAR(beta.y(), alpha.y(), 1);
    EXPECT_LT(delta.y(), gamma.y());
    // A second Ctrl+M brings the same map forward.
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(form->mapWindow(), map);
}

TEST_F(MapLinkTest, GridSelectionRingsTheDotsEvenAfterTheGridIsSorted)
{
    MapWindow *map = OpenMap();
    ASSERT_NE(map, nullptr);
    ListGrid *grid = ResultsGrid(*form);
    // Rows 1 and 2 are Beta and Alpha in the query's order, and both of their dots are ringed.
    grid->setCurrentRow(1);  // Beta
    grid->setSelectionEnd(2, 1);  // and Alpha
    EXPECT_EQ(SelectedReferences(map), QStringList({"G/SP-001", "G/SP-002"}));
    // Sorted by reference: rows 1-2 are now Alpha and Beta still, 3 Gamma.
    grid->sort(1, SortKind::Generic, Qt::AscendingOrder);
    // After the sort, row 3 must ring Gamma's dot, which proves the link follows the rows' new
    // positions and not their old ones.
    grid->setCurrentRow(3);
    EXPECT_EQ(SelectedReferences(map), QStringList({"G/SP-003"}));
    grid->setCurrentRow(0);  // the titles: nothing
    EXPECT_TRUE(SelectedReferences(map).isEmpty());
}

TEST_F(MapLinkTest, ClickingADotSelectsItsRow)
{
    MapWindow *map = OpenMap();
    ASSERT_NE(map, nullptr);
    // Clicking Delta's dot moves the grid's current row to Delta (reference in column 1) and rings
    // only that dot.
    QTest::mouseClick(map->canvas(), Qt::LeftButton, {}, DotPixel(map, "G/SP-004"));
    EXPECT_EQ(ResultsGrid(*form)->cell(ResultsGrid(*form)->currentRow(), 1), "G/SP-004");
    EXPECT_EQ(SelectedReferences(map), QStringList({"G/SP-004"}));
}

TEST_F(MapLinkTest, DoubleClickingADotListsItsNeighbours)
{
    MapWindow *map = OpenMap();
    ASSERT_NE(map, nullptr);
    QString caption;
    size_t neighbourDots = 0;
    QString chosenDotsCaption;
    // The neighbours window opens modally, so everything about it is checked inside the callback.
    // hideKeepingList at the end is what lets the modal loop return.
    WhenModalShows([&](QWidget *modal) {
        auto *window = qobject_cast<NeighboursWindow *>(modal);
        if (!window)
            return;
        caption = window->windowTitle();
        // Its own map: the others around the chosen summit; a double-click
        // there moves the window to that summit.
        window->findChild<QAction *>(QStringLiteral("mapAction"))->trigger();
        MapWindow *local = window->mapWindow();
        if (local) {
            local->resize(500, 400);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(local));
            QTest::qWait(20);
            // Three dots sit around Delta in its neighbours map. Double-clicking Gamma's dot there
            // moves the whole window to Gamma, which shows in its new title.
            neighbourDots = local->scene().dotCount();
            QTest::mouseDClick(local->canvas(), Qt::LeftButton, {}, DotPixel(local, "G/SP-003"));
            chosenDotsCaption = window->windowTitle();
        }
        window->hideKeepingList();
    });
    const QPoint delta = DotPixel(map, "G/SP-004");
    // The single click first selects Delta; the double-click then opens Delta's neighbours.
    QTest::mouseClick(map->canvas(), Qt::LeftButton, {}, delta);
    QTest::mouseDClick(map->canvas(), Qt::LeftButton, {}, delta);
    EXPECT_EQ(caption, "Local to G/SP-004 Delta");
    EXPECT_EQ(neighbourDots, 3u);
    EXPECT_EQ(chosenDotsCaption, "Local to G/SP-003 Gamma");
    // The neighbours map is released through deferred deletion. Posting those events is what lets
    // the next check see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form->neighboursWindow()->mapWindow());  // went with its window
}

TEST_F(MapLinkTest, ANewRunQueryRedrawsTheOpenMap)
{
    MapWindow *map = OpenMap();
    ASSERT_NE(map, nullptr);
    // A 3 km limit keeps only Alpha and Beta, the pair 1 km apart. The same map window is reused
    // and redrawn with 2 dots.
    LimitCheck(*form)->setChecked(true);
    DistanceLimit(*form)->setTypedText("3");
    form->runQuery();  // Alpha and Beta only
    EXPECT_EQ(form->mapWindow(), map);
    EXPECT_EQ(map->scene().dotCount(), 2u);
}

// --- export ----------------------------------------------------------------

TEST(ExportTarget, TheSuffixNamesTheFormatElseTheFilterDoes)
{
    struct Case {
        const char *path, *filter, *written;
        ListFormat format;
    } const cases[] = {
        {"/t/list.gpx", "CSV (*.csv)", "/t/list.gpx", ListFormat::Gpx},
        {"/t/list.KML", "GPX waypoints (*.gpx)", "/t/list.KML", ListFormat::Kml},
        {"/t/list", "CSV (*.csv)", "/t/list.csv", ListFormat::Csv},
        {"/t/list.v2", "KML placemarks (*.kml)", "/t/list.v2.kml", ListFormat::Kml},
    };
    for (const Case &c : cases) {
        const ExportTarget target = ExportTargetOf(c.path, c.filter);
        EXPECT_EQ(target.path, c.written);
        EXPECT_EQ(target.format, c.format) << c.path;
    }
}

class ExportTest : public ListsTest {
protected:
    // The CSV file's rows, each the grid's cells then latitude, longitude.
    std::vector<QStringList> ReadCsv(const QString &path)
    {
        std::vector<QStringList> rows;
        TextSource csv(path);
        EXPECT_EQ(csv.columnNames(),
                  QStringList({"Position", "Reference", "Name", "Distance (km)", "Points",
                               "Points/Distance", "Latitude", "Longitude"}));
        while (csv.Next()) {
            QStringList cells;
            for (int c = 0; c < csv.columnNames().size(); ++c)
                cells << csv.Text(c);
            rows.push_back(cells);
        }
        return rows;
    }
};

TEST_F(ExportTest, CsvHoldsTheWholeListOrTheSelectedRows)
{
    LoadAndRun();
    ListGrid *grid = ResultsGrid(*form);
    const ListHeader header = RunQueryListHeader(false);
    // A single selected row counts as no selection, so all four query rows are written.
    grid->setCurrentRow(2);  // one row selected: the whole list
    ASSERT_TRUE(ExportGridList(form.get(), *grid, header, form->database(),
                               {dir.file("all.csv"), ListFormat::Csv}));
    std::vector<QStringList> rows = ReadCsv(dir.file("all.csv"));
    ASSERT_EQ(rows.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[size_t(r)].mid(0, 6), Row(r + 1));
        // CSV row r matches grid row r+1, since row 0 holds the titles. Each summit's latitude and
        // longitude must be the centre of its own square, within 1e-7 degrees.
        const LatLon centre =
            Centre(ResultsGrid(*form)->cell(r + 1, 1) == "G/SP-002"   ? "SK120400"
                   : ResultsGrid(*form)->cell(r + 1, 1) == "G/SP-001" ? "SK110400"
                   : ResultsGrid(*form)->cell(r + 1, 1) == "G/SP-004" ? "SK160480"
                                                                      : "SK130440");
        EXPECT_NEAR(rows[size_t(r)][6].toDouble(), centre.latitude, 1e-7);
        EXPECT_NEAR(rows[size_t(r)][7].toDouble(), centre.longitude, 1e-7);
    }

    grid->setCurrentRow(3);
    grid->setSelectionEnd(2, 4);  // Alpha and Delta, bottom-up
    ASSERT_TRUE(ExportGridList(form.get(), *grid, header, form->database(),
                               {dir.file("some.csv"), ListFormat::Csv}));
    rows = ReadCsv(dir.file("some.csv"));
    // Only the two selected rows are written, and they come out Alpha then Delta whichever way the
    // selection was made.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "G/SP-001");
    EXPECT_EQ(rows[1][1], "G/SP-004");
}

TEST_F(ExportTest, AFailureIsShownAndLeavesNoFile)
{
    LoadAndRun();
    // A file named "kept.gpx" holding "old" is set up as the file in the way for the second
    // export.
    QFile existing(dir.file("kept.gpx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    MessageSpy spy;
    // The folder does not exist, so the write fails; the message must name the full path, and no
    // file may be created.
    const QString missing = dir.file("no/such/folder/list.gpx");
    EXPECT_FALSE(ExportGridList(form.get(), *ResultsGrid(*form), RunQueryListHeader(false),
                                form->database(), {missing, ListFormat::Gpx}));
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_TRUE(spy.messages[0].startsWith("Cannot write '" + missing + "'")) << spy.messages[0];
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A file in the way is replaced whole, never left half-written.
    EXPECT_TRUE(ExportGridList(form.get(), *ResultsGrid(*form), RunQueryListHeader(false),
                               form->database(), {existing.fileName(), ListFormat::Gpx}));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The old content is gone, and the file now holds a full GPX list with the summits' names.
    EXPECT_TRUE(existing.readAll().contains("<name>G/SP-002</name>"));
}

TEST_F(ExportTest, FileExportAsksForTheFileAndWritesIt)
{
    LoadAndRun();
    WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        // The type chosen as a user does, from its list: GPX, then KML.
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(dialog->selectedNameFilter(), "KML placemarks (*.kml)");
        // The name has no suffix, so the chosen KML filter supplies ".kml", the same way "/t/list"
        // gets its extension in TheSuffixNamesTheFormatElseTheFilterDoes.
        dialog->selectFile(dir.file("trip"));
        static_cast<QDialog *>(dialog)->accept();  // the dialog's own checks run
    });
    ExportAction(*form)->trigger();
    QFile kml(dir.file("trip.kml"));
    ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
    const QByteArray text = kml.readAll();
    EXPECT_TRUE(text.contains("<Placemark>"));
    // One placemark per query row: four.
    EXPECT_EQ(text.count("<Placemark>"), 4);
}

} // namespace
} // namespace velk::test
