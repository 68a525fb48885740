// SPDX-License-Identifier: GPL-3.0-or-later
// The map tiles a map draws under its dots: which tile server (a URL
// template with {z}, {x} and {y}), the attribution its terms ask to be shown
// with the map, and the Web Mercator tiling they share: at level z the world
// is 2^z by 2^z tiles of 256 pixels, x from 180 W eastwards, y from 85.05 N
// southwards.
//
// The choice is kept in the settings file, section [Map]: "TileUrl" (empty
// for no tiles; none stored means the OpenStreetMap layer) and, for a URL
// of the user's own, "TileAttribution".
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <vector>

namespace velk {

struct TileLayer
{
    QString name;        // for the menu ("OpenStreetMap"); "" for the user's own
    QString urlTemplate; // "" for no tiles
    QString attribution;

    bool on() const { return !urlTemplate.isEmpty(); }
};

// The built-in layers, the first the default: OpenStreetMap's standard
// layer and OpenTopoMap's topographic one.
const std::vector<TileLayer> &BuiltInTileLayers();

// The layer the settings file names: a built-in one when its URL is one
// of theirs (with their attribution), otherwise the user's own.
TileLayer TileLayerFromSettings();
void SaveTileLayer(const TileLayer &layer);

// Whether a template can give tile addresses: http or https, with {z}, {x}
// and {y}. "" when it can, otherwise why not, for the user.
QString TileTemplateProblem(const QString &urlTemplate);

// One tile of the tiling.
struct TileKey
{
    int z = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileKey &o) const { return z == o.z && x == o.x && y == o.y; }
    bool operator!=(const TileKey &o) const { return !(*this == o); }
};

inline size_t qHash(const TileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.z, key.x, key.y);
}

// The tile's address from a template.
QUrl TileUrl(const QString &urlTemplate, const TileKey &key);

namespace tiling {
// The side of the square world, Web Mercator metres.
constexpr double kWorldMetres = 40075016.685578488;
constexpr int kTilePixels = 256;
constexpr int kMaxLevel = 17;
// The side of a tile of level z, metres.
double TileMetres(int z);
// The metres a pixel spans when a tile of level z is drawn pixel for pixel.
double LevelMetresPerPixel(int z);
// The level whose tiles suit a view of `metresPerPixel`, 0..kMaxLevel.
int LevelFor(double metresPerPixel);
} // namespace tiling

} // namespace velk
