// SPDX-License-Identifier: GPL-3.0-or-later
// An invented list for trying the map: summits scattered in clusters over
// hill country around home, with made-up references, names and points,
// measured from home as a list would be. Not a real summit list.
#pragma once

#include "core/geo/earth.h"
#include "core/geo/geo.h"
#include "core/geo/home.h"
#include "ui/map/mapcontent.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velk::demo {

// A small fixed-seed generator: the same list on every run.
struct Random
{
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    double uniform() // [0, 1)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(std::uint64_t(1) << 53);
    }
    double normal()
    {
        const double u = std::max(uniform(), 1e-12);
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979 * uniform());
    }
};

struct Cluster
{
    double latitude;
    double longitude;
    double spreadKm;
    double weight;
};

// Hill country of Great Britain, roughly: where a grid home's list would
// have its summits.
inline std::vector<Cluster> GreatBritainHills()
{
    return {{57.0, -4.8, 55, 6},   {57.6, -5.2, 40, 3},  {56.5, -4.0, 45, 4},
            {57.1, -3.5, 30, 2},   {55.4, -3.3, 40, 2},  {54.5, -3.1, 22, 3},
            {54.3, -2.2, 30, 2},   {53.3, -1.8, 20, 1.5}, {52.9, -3.9, 25, 3},
            {52.2, -3.7, 35, 2},   {51.8, -3.4, 20, 1.5}, {50.6, -3.9, 15, 0.7},
            {58.3, -4.5, 35, 1.5}, {56.2, -5.6, 30, 1.5}, {55.0, -4.3, 25, 1}};
}

// Where the invented summits gather: all over the world with `world`,
// Great Britain's hills for a grid home, otherwise within about 800 km of
// `centre`. Draws from `random` (the first draws of a list).
inline std::vector<Cluster> DemoClusters(const HomeLocation &home, const LatLon &centre,
                                         bool world, Random &random)
{
    std::vector<Cluster> clusters;
    if (world) {
        // Hill country all over the world, as the public list has it.
        for (int i = 0; i < 40; ++i)
            clusters.push_back({-50 + random.uniform() * 120, -180 + random.uniform() * 360,
                                30 + random.uniform() * 150, 0.5 + random.uniform() * 3});
    } else if (home.form == HomeForm::GridReference) {
        clusters = GreatBritainHills();
    } else {
        for (int i = 0; i < 14; ++i) {
            const double angle = random.uniform() * 2 * 3.14159265358979;
            const double km = 60 + random.uniform() * 700;
            clusters.push_back({centre.latitude + km / 111 * std::cos(angle),
                                centre.longitude
                                    + km / 111 * std::sin(angle)
                                          / std::cos(centre.latitude * 3.14159265358979 / 180),
                                15 + random.uniform() * 40, 0.5 + random.uniform() * 3});
        }
    }
    return clusters;
}

// `count` invented summits around `home`: over Great Britain's hills for a
// grid home, otherwise in clusters within about 800 km of home; with
// `world`, in clusters anywhere between 50 S and 70 N. Each gets
// 1 to 10 points, the distance and bearing from home, and points per
// distance as its value.
inline MapContent DemoList(int count, const HomeLocation &home, bool miles = false,
                           double limitKm = 0, std::uint64_t seed = 1, bool world = false)
{
    MapContent content;
    content.title = QStringLiteral("Run Query (invented demo list)");
    content.home = home;
    content.miles = miles;
    content.limitKm = limitKm;
    Place homePlace = HomePlace(home);
    FillPosition(homePlace);
    const LatLon centre = homePlace.position;

    Random random(seed);
    const std::vector<Cluster> clusters = DemoClusters(home, centre, world, random);
    double totalWeight = 0;
    for (const Cluster &c : clusters)
        totalWeight += c.weight;

    const char *words[] = {"Carn", "Beinn", "Moel", "Fell", "Pike", "Tor", "Law", "Knott",
                           "Mynydd", "Sgurr", "Stob", "Meall", "Crag", "Brae", "Rigg"};
    const char *more[] = {"Dubh", "Mor", "Glas", "Gwyn", "Dearg", "Bach", "High", "Low",
                          "Ruadh", "Fawr", "Bheag", "Grey"};
    content.points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        double pick = random.uniform() * totalWeight;
        const Cluster *cluster = &clusters.back();
        for (const Cluster &c : clusters) {
            if (pick < c.weight) {
                cluster = &c;
                break;
            }
            pick -= c.weight;
        }
        MapPoint p;
        const double north = random.normal() * cluster->spreadKm;
        const double east = random.normal() * cluster->spreadKm;
        p.position = {cluster->latitude + north / 111.2,
                      cluster->longitude
                          + east / (111.2 * std::cos(cluster->latitude * 3.14159265358979 / 180))};
        const int points = 1 + int(random.uniform() * random.uniform() * 10);
        const DistanceBearing d = GeodesicInverse(centre, p.position);
        const double distance = miles ? d.km / kKmPerMile : d.km;
        p.value = distance > 0 ? points / distance : HUGE_VAL;
        p.row = i + 1;
        p.reference = QStringLiteral("XD/%1-%2")
                          .arg(QChar(char('A' + i % 26)),
                               QString::number(i / 26 + 1).rightJustified(3, QLatin1Char('0')));
        p.name = QStringLiteral("%1 %2").arg(QLatin1String(words[i % 15]),
                                            QLatin1String(more[(i / 15) % 12]));
        p.points = QString::number(points);
        p.distance = QString::number(distance, 'f', 3);
        p.bearing = QString::number(d.bearing, 'f', 1);
        content.points.push_back(std::move(p));
    }
    return content;
}

} // namespace velk::demo
