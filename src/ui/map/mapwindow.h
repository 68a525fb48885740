// SPDX-License-Identifier: GPL-3.0-or-later
// The map window: a list's summits on a map, with File > Save Map Image...
// (PNG or SVG) and File > Print... (the map on one page), and a View menu
// for the zoom and the map tiles under the dots (View > Map Tiles: none,
// the built-in layers, or an address of the user's own). A list window
// opens it with ShowMap and keeps it in step through its signals and
// setSelectedRows.
#pragma once

#include "ui/map/mapcanvas.h"
#include "ui/map/mapcontent.h"
#include "ui/map/mapscene.h"
#include "ui/map/tilelayer.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;

namespace velk {

class TileFetcher;

class MapWindow : public QMainWindow
{
    Q_OBJECT

public:
    // coastFolder: where the shoreline files are; the default is Debian's.
    explicit MapWindow(MapContent content, QWidget *parent = nullptr,
                       const QString &coastFolder = Coastline::DefaultFolder());
    ~MapWindow() override;

    MapScene &scene() { return m_scene; }
    MapCanvas *canvas() { return m_canvas; }

    // Draws `layer`'s tiles under the dots (a layer that is not on: none),
    // kept in the disk cache in `cacheFolder` (TileFetcher's default when
    // empty). A new map shows none until given a layer.
    void setTileLayer(const TileLayer &layer, const QString &cacheFolder = QString());
    TileFetcher *tileFetcher() const { return m_tiles.get(); }
    // "Map tiles unavailable: showing shorelines" while tiles cannot be
    // had, "" otherwise.
    QString tilesNote() const;

    // Shows a new list (the window stays where it is).
    void setContent(MapContent content);
    // Highlights the dots of these rows (the list's selection).
    void setSelectedRows(const std::vector<int> &rows);

    // Writes the map as it is in the window: PNG, or SVG when `path` ends in
    // ".svg" (any case). The file appears whole or not at all. False, with
    // the reason in *error, when it cannot be written.
    bool saveImage(const QString &path, QString *error = nullptr);
    // Prints the map on one page of `printer`: the window's view, as large
    // as the page allows. False, with the reason in *error, when the
    // printer cannot start.
    bool printTo(QPrinter &printer, QString *error = nullptr);

    // The texts of the status bar: what the pointer rests on (or the
    // summits left off the map), and the note when the shorelines are not
    // installed ("" otherwise).
    QString statusText() const;
    QString coastlineNote() const;

    // Its size and place on the screen, kept in the settings file.
    static constexpr char kGeometryKey[] = "MapWindow/Geometry";

signals:
    void dotClicked(int row);
    void dotActivated(int row);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void saveImageAsked();
    void printAsked();
    void showStatus(const QString &hovered);
    void updateTitle();
    void buildTileMenu(QMenu *view);
    void showLayerInMenu();
    void chooseTileLayer(const TileLayer &layer);
    void askOwnTileLayer();
    void showTilesFailing(bool failing);

    MapScene m_scene;
    std::unique_ptr<TileFetcher> m_tiles;
    QString m_tileCacheFolder;
    QActionGroup *m_tileChoices = nullptr;
    QLabel *m_tilesNote = nullptr;
    MapCanvas *m_canvas = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_coastNote = nullptr;
    QString m_idleStatus;
};

// Opens a map window on a list, owned by `parent` (deleted with it, or when
// closed), with the tile layer of the settings file, and shows it without
// blocking, so that the list stays usable.
// The caller connects its signals (dotClicked, dotActivated) and feeds it
// the list's selection.
MapWindow *ShowMap(MapContent content, QWidget *parent);

} // namespace velk
