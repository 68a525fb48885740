// SPDX-License-Identifier: GPL-3.0-or-later
// The geographic work of a list over 200,000 summits with positions.
//
// GeodesicInverse: the geodesic from one home to each of 200,000 summit
// positions, the whole of the measuring a list does when home is a locator
// or a latitude and longitude. Arg 0: summits spread over the world's
// inhabited latitudes (the public summit list spans every continent);
// arg 1: summits within about 1,500 km of home (one continent).
//
// MeasureLocatorHome: the same through the distance rule as a list will
// call it, a place made from each summit's LOCATION and position and then
// Measure, home a locator.
//
// GridToWgs84: 200,000 National Grid positions to WGS84 through PROJ.
// Arg 1: in one batch; arg 0: one call per position, for comparison.
//
// Counters: per_call, the time of one geodesic or conversion.
#include "core/geo/earth.h"
#include "core/geo/home.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSummits = 200000;

// A small fixed-seed generator, the same positions on every run.
struct Lcg
{
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    double next() // [0, 1)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(uint64_t(1) << 53);
    }
};

const velk::LatLon kHome{51.145833333333336, -3.625}; // the centre of IO81ed

std::vector<velk::LatLon> SummitPositions(bool nearHome)
{
    Lcg random;
    std::vector<velk::LatLon> positions(kSummits);
    for (auto &p : positions) {
        if (nearHome)
            p = {kHome.latitude - 12 + 24 * random.next(),
                 kHome.longitude - 15 + 30 * random.next()};
        else
            p = {-55 + 130 * random.next(), -180 + 360 * random.next()};
    }
    return positions;
}

void SetPerCall(benchmark::State &state)
{
    state.counters["per_call"] = benchmark::Counter(
        kSummits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GeodesicInverse(benchmark::State &state)
{
    const std::vector<velk::LatLon> summits = SummitPositions(state.range(0) == 1);
    for (auto _ : state) {
        double sum = 0;
        for (const velk::LatLon &summit : summits) {
            const velk::DistanceBearing d = velk::GeodesicInverse(kHome, summit);
            sum += d.km + d.bearing;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(state.range(0) == 1 ? "within 1,500 km" : "worldwide");
    SetPerCall(state);
}

void MeasureLocatorHome(benchmark::State &state)
{
    const std::vector<velk::LatLon> summits = SummitPositions(false);
    // A grid reference on every fourth summit, as Great Britain's summits
    // carry one besides their position.
    std::vector<std::string> locations(summits.size());
    for (size_t i = 0; i < locations.size(); i += 4)
        locations[i] = "SK123456";
    const velk::HomeParse parsed = velk::ParseHome(QStringLiteral("IO81ed"));
    const velk::Place home = velk::HomePlace(parsed.home);
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < summits.size(); ++i) {
            velk::DistanceBearing d;
            if (velk::Measure(home, velk::SummitPlace(locations[i], &summits[i]), d))
                sum += d.km + d.bearing;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerCall(state);
}

void GridToWgs84(benchmark::State &state)
{
    Lcg random;
    std::vector<velk::GridMetres> grid(kSummits);
    for (auto &g : grid)
        g = {100000 + 550000 * random.next(), 10000 + 1200000 * random.next()};
    std::vector<velk::LatLon> out(grid.size());
    velk::OsGridTransform &transform = velk::OsGridTransform::ForThisThread();
    if (!transform.ready()) {
        state.SkipWithError(transform.error().toStdString().c_str());
        return;
    }
    const bool batch = state.range(0) == 1;
    for (auto _ : state) {
        if (batch) {
            transform.toWgs84(grid.data(), out.data(), grid.size());
        } else {
            for (size_t i = 0; i < grid.size(); ++i)
                transform.toWgs84(grid[i], out[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(batch ? "batch" : "one by one");
    SetPerCall(state);
}

} // namespace

BENCHMARK(GeodesicInverse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureLocatorHome)->Unit(benchmark::kMillisecond);
BENCHMARK(GridToWgs84)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
