// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting a whole ranking at the size of a large summit list: 200,000 rows
// of typical texts and positions written in each format to a device that
// only counts the bytes, so the figure is the writer's own (a file adds the
// disk's time).
#include "core/export/listexport.h"

#include <QIODevice>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<velk::ListedSummit> RankedRows(int count)
{
    std::vector<velk::ListedSummit> rows(static_cast<size_t>(count));
    char buf[64];
    for (int i = 0; i < count; ++i) {
        velk::ListedSummit &s = rows[size_t(i)];
        s.position = QString::number(i + 1);
        std::snprintf(buf, sizeof buf, "GW/NW-%03d", i % 1000);
        s.reference = QString::fromLatin1(buf);
        std::snprintf(buf, sizeof buf, "Snowdon - Yr Wyddfa %d", i % 97);
        s.name = QString::fromLatin1(buf);
        std::snprintf(buf, sizeof buf, "%.3f", (i * 7919LL % 100000) / 1000.0);
        s.distance = QString::fromLatin1(buf);
        s.points = QString::number(1 + i % 10);
        std::snprintf(buf, sizeof buf, "%.7f", (i * 104729LL % 1000003) / 1000003.0);
        s.pointsPerDistance = QString::fromLatin1(buf);
        s.altitudeMetres = 200 + i % 1000;
        s.wgs84 = velk::LatLon{50 + (i % 9000) / 1000.0, -6 + (i % 7919) / 1000.0};
    }
    return rows;
}

// Takes every byte and keeps none.
class CountingDevice : public QIODevice {
public:
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 bytes = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        bytes += size;
        return size;
    }
};

// Arg: the format, as velk::ListFormat.
void ExportList(benchmark::State &state)
{
    const auto format = velk::ListFormat(state.range(0));
    state.SetLabel(velk::ListFormatSuffix(format).toStdString());
    const velk::ListHeader header = velk::RunQueryListHeader(false);
    const std::vector<velk::ListedSummit> rows = RankedRows(200000);
    qint64 bytes = 0;
    for (auto _ : state) {
        CountingDevice device;
        const velk::ListWriteResult result = velk::WriteList(device, format, header, rows);
        if (!result.ok)
            state.SkipWithError("the list could not be written");
        bytes = device.bytes;
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

} // namespace

BENCHMARK(ExportList)
    ->DenseRange(int(velk::ListFormat::Text), int(velk::ListFormat::Kml))
    ->Unit(benchmark::kMillisecond);
