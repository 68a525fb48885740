// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the map window on an invented list, for trying the map by hand and
// for making pictures of it:
//   velk-map-demo [--count N] [--home QTH] [--limit KM] [--miles]
//                 [--chosen] [--world] [--coast DIR] [--grab FILE.png]
// Clicks and double-clicks on dots are reported on standard output.
#include "ui/map/demo/demolist.h"
#include "ui/map/mapwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // Unset options take their defaults from here: 2000 summits, home SK123456 and a limit of 0.
    const QCommandLineOption count("count", "Summits in the list.", "N", "2000");
    const QCommandLineOption home("home", "The home: grid reference, locator or latitude and longitude.",
                                  "QTH", "SK123456");
    const QCommandLineOption limit("limit", "The distance limit's radius, km.", "KM", "0");
    const QCommandLineOption miles("miles", "Distances in miles.");
    const QCommandLineOption chosen("chosen", "Mark the first summit as a neighbours list's chosen one.");
    const QCommandLineOption coast("coast", "The folder of the shoreline files.", "DIR",
                                   velk::Coastline::DefaultFolder());
    const QCommandLineOption world("world", "Summits all over the world.");
    const QCommandLineOption grab("grab", "Write a picture of the window and quit.", "FILE");
    parser.addOptions({count, home, limit, miles, chosen, world, coast, grab});
    // process() prints help and exits for --help, and prints an error and exits on an unknown
    // option, before anything below runs.
    parser.process(app);

    // A home that does not parse ends the program with code 1 before any window opens.
    const velk::HomeParse parsed = velk::ParseHome(parser.value(home));
    if (!parsed.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(parsed.error));
        return 1;
    }
    velk::MapContent content = velk::demo::DemoList(parser.value(count).toInt(), parsed.home,
                                                    parser.isSet(miles),
                                                    parser.value(limit).toDouble(), 1,
                                                    parser.isSet(world));
    // --chosen takes the first point of the list and does nothing when the list is empty.
    if (parser.isSet(chosen) && !content.points.empty()) {
        content.hasChosen = true;
        content.chosenPosition = content.points.front().position;
        content.chosenReference = content.points.front().reference;
        content.title = QStringLiteral("Neighbours of ") + content.chosenReference;
    }
    // `content` is moved into the window and is not used after this.
    velk::MapWindow window(std::move(content), nullptr, parser.value(coast));
    window.setTileLayer(velk::TileLayerFromSettings());
    // Flushing after each line makes it reach a pipe at once rather than when the buffer fills.
    QObject::connect(&window, &velk::MapWindow::dotClicked, [](int row) {
        std::printf("clicked row %d\n", row);
        std::fflush(stdout);
    });
    QObject::connect(&window, &velk::MapWindow::dotActivated, [](int row) {
        std::printf("activated row %d\n", row);
        std::fflush(stdout);
    });
    window.show();
    if (parser.isSet(grab)) {
        // The 300 ms delay lets the shown window be laid out and painted before grab() renders it;
        // the program quits after saving.
        QTimer::singleShot(300, &window, [&] {
            window.grab().save(parser.value(grab));
            app.quit();
        });
    }
    return app.exec();
}
