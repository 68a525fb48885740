// SPDX-License-Identifier: GPL-3.0-or-later
// Fetches a tile layer's tiles as tile servers' usage policies ask: a
// User-Agent naming the program and its version, at most two requests at
// once (the fetcher keeps its own queue), only the tiles a view asks for
// (the queue is replaced by each view's, nothing fetched ahead), and a disk
// cache in the per-user cache folder (200 MB, oldest dropped first) that
// honours the server's expiry headers: a fresh tile is not asked for again,
// a stale one is asked for with the server's validators.
//
// A tile the disk cache holds is at hand at once (read and decoded when a
// picture asks for it), even when stale; the last few hundred decoded tiles
// stay in memory.
//
// Nothing here ever waits: a server that is not there, refuses, answers too
// slowly, or sends an error or a picture that cannot be read leaves its
// tile missing and failing() true until a tile arrives again.
#pragma once

#include "ui/map/tilelayer.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <deque>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace velk {

class TileFetcher : public QObject
{
    Q_OBJECT

public:
    // cacheFolder: where the disk cache lives (DefaultCacheFolder()).
    explicit TileFetcher(const TileLayer &layer, const QString &cacheFolder = DefaultCacheFolder(),
                         QObject *parent = nullptr);
    ~TileFetcher() override;

    // QStandardPaths::CacheLocation + "/tiles".
    static QString DefaultCacheFolder();
    static constexpr qint64 kCacheBytes = 200LL * 1024 * 1024;
    static constexpr int kMaxRequests = 2;
    // A request with no byte for this long is given up.
    static constexpr int kDefaultTimeoutMs = 15000;

    const TileLayer &layer() const { return m_layer; }
    // The User-Agent every request carries: "VELK Planner/<version>".
    static QString userAgent();
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // The tile when it is at hand (memory or disk cache), else a null image.
    QImage tile(const TileKey &key);
    // The tiles a view shows, most wanted first: those not at hand, or
    // stale, are fetched; any queued tile not among them is forgotten.
    void want(const std::vector<TileKey> &keys);

    // A tile could not be had from the server (see above).
    bool failing() const { return m_failing; }
    // Requests sent to the server so far.
    int requestCount() const { return m_requestCount; }

signals:
    // A tile arrived: the view may be drawn again.
    void tileArrived();
    // failing() changed.
    void failingChanged(bool failing);

private:
    struct Held
    {
        QImage image;
        bool stale = false;
    };
    void startRequests();
    void finished(QNetworkReply *reply);
    void setFailing(bool failing);
    bool fromDisk(const TileKey &key);

    TileLayer m_layer;
    bool m_usable = false; // the template can give addresses
    QNetworkAccessManager *m_network = nullptr;
    QNetworkDiskCache *m_cache = nullptr;
    QCache<TileKey, Held> m_memory;
    std::deque<TileKey> m_queue;
    QHash<QNetworkReply *, TileKey> m_running;
    QHash<TileKey, QDateTime> m_failedAt; // not asked again for a while
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_requestCount = 0;
    bool m_failing = false;
};

} // namespace velk
