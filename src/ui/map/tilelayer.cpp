// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/tilelayer.h"

#include "core/lists/settings.h"

#include <algorithm>
#include <cmath>

namespace velk {

namespace {

// Keys of the settings file, all in section [Map]; the same key strings are used for reading and
// saving.
const QString kSection = QStringLiteral("Map");
const QString kUrlKey = QStringLiteral("TileUrl");
const QString kAttributionKey = QStringLiteral("TileAttribution");

} // namespace

const std::vector<TileLayer> &BuiltInTileLayers()
{
    // Built once, on the first call; the reference returned stays valid for the rest of the
    // program, and front() is the default layer.
    static const std::vector<TileLayer> layers = {
        {QStringLiteral("OpenStreetMap"),
         QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
         QStringLiteral("\u00a9 OpenStreetMap contributors")},
        {QStringLiteral("OpenTopoMap (topographic)"),
         QStringLiteral("https://tile.opentopomap.org/{z}/{x}/{y}.png"),
         QStringLiteral("Map data: \u00a9 OpenStreetMap contributors, SRTM | "
                        "Map style: \u00a9 OpenTopoMap (CC-BY-SA)")},
    };
    return layers;
}

TileLayer TileLayerFromSettings()
{
    // With nothing stored the default is the first built-in template; a stored empty value stays
    // empty and gives a layer that is off.
    const QString url =
        Settings::GetTextIn(kSection, kUrlKey, BuiltInTileLayers().front().urlTemplate).trimmed();
    // An exact match after trimming: a template that differs only in case or a trailing character
    // counts as the user's own.
    for (const TileLayer &layer : BuiltInTileLayers())
        if (layer.urlTemplate == url)
            return layer;
    TileLayer own;
    own.urlTemplate = url;
    if (!url.isEmpty())
        own.attribution = Settings::GetTextIn(kSection, kAttributionKey, QString()).trimmed();
    return own;
}

void SaveTileLayer(const TileLayer &layer)
{
    Settings::SaveTextIn(kSection, kUrlKey, layer.urlTemplate);
    // Only the user's own layer stores its attribution; choosing a built-in layer or no tiles
    // leaves the stored attribution as it was.
    if (layer.name.isEmpty() && layer.on())
        Settings::SaveTextIn(kSection, kAttributionKey, layer.attribution);
}

QString TileTemplateProblem(const QString &urlTemplate)
{
    const QUrl url(urlTemplate);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QStringLiteral("The tile address must be an http or https address.");
    // Only checks that each placeholder is present, not how often or where it appears.
    for (const char *part : {"{z}", "{x}", "{y}"})
        if (!urlTemplate.contains(QLatin1String(part)))
            return QStringLiteral("The tile address must hold {z}, {x} and {y}.");
    return {};
}

QUrl TileUrl(const QString &urlTemplate, const TileKey &key)
{
    QString text = urlTemplate;
    // Every occurrence of each placeholder is replaced, and the numbers put in hold no braces, so
    // the three replacements cannot disturb each other.
    text.replace(QLatin1String("{z}"), QString::number(key.z));
    text.replace(QLatin1String("{x}"), QString::number(key.x));
    text.replace(QLatin1String("{y}"), QString::number(key.y));
    return QUrl(text);
}

namespace tiling {

double TileMetres(int z)
{
    // ldexp(1, z) is 2^z: level 0 is one tile spanning the whole world, level 1 tiles are half as
    // wide.
    return kWorldMetres / std::ldexp(1.0, z);
}

double LevelMetresPerPixel(int z)
{
    return TileMetres(z) / kTilePixels;
}

int LevelFor(double metresPerPixel)
{
    // Zero, negative, NaN and infinite values all fall back to level 0.
    if (!(metresPerPixel > 0) || !std::isfinite(metresPerPixel))
        return 0;
    // The nearest level, a little in favour of the sharper one.
    const double level = std::log2(LevelMetresPerPixel(0) / metresPerPixel);
    // Rounds up from .4 rather than .5: 10 m per pixel gives log2(156543 / 10), about 13.93, and
    // floor(14.53) is 14.
    return std::clamp(int(std::floor(level + 0.6)), 0, kMaxLevel);
}

} // namespace tiling

} // namespace velk
