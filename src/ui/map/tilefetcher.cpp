// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/tilefetcher.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include <memory>

namespace velk {

namespace {

// Decoded tiles kept in memory: some 64 MB of 256 x 256 pictures, several
// screens' worth.
constexpr int kMemoryTiles = 256;
// A tile that could not be had is asked for again after this long.
constexpr qint64 kRetrySeconds = 60;

// A tile is a small picture: a larger answer, or a picture larger than
// this, is broken (or hostile) and not read.
constexpr qint64 kMostTileBytes = 4 * 1024 * 1024;
constexpr int kMostTileSide = 1024;

QImage Decode(QByteArray bytes)
{
    if (bytes.size() > kMostTileBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMostTileSide || size.height() > kMostTileSide)
        return {};
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    // Drawn the fastest way onto the map's picture.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TileFetcher::TileFetcher(const TileLayer &layer, const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_layer(layer), m_memory(kMemoryTiles)
{
    m_usable = layer.on() && TileTemplateProblem(layer.urlTemplate).isEmpty();
    m_network = new QNetworkAccessManager(this);
    m_cache = new QNetworkDiskCache(this);
    m_cache->setCacheDirectory(cacheFolder);
    m_cache->setMaximumCacheSize(kCacheBytes);
    m_network->setCache(m_cache);
    connect(m_network, &QNetworkAccessManager::finished, this, &TileFetcher::finished);
}

TileFetcher::~TileFetcher()
{
    // Replies still running are the manager's children: they go with it,
    // without their finished signal reaching this half-destroyed object.
    disconnect(m_network, nullptr, this, nullptr);
}

QString TileFetcher::DefaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
           + QStringLiteral("/tiles");
}

QString TileFetcher::userAgent()
{
    return QStringLiteral("VELK Planner/%1.%2.%3")
        .arg(VELK_VERSION_MAJOR)
        .arg(VELK_VERSION_MINOR)
        .arg(VELK_VERSION_PATCH);
}

QImage TileFetcher::tile(const TileKey &key)
{
    if (!m_usable)
        return {};
    if (const Held *held = m_memory.object(key))
        return held->image;
    if (fromDisk(key))
        return m_memory.object(key)->image;
    return {};
}

// A tile of the disk cache into memory, marked stale when its expiry has
// passed (or the server gave none).
bool TileFetcher::fromDisk(const TileKey &key)
{
    const QUrl url = TileUrl(m_layer.urlTemplate, key);
    const std::unique_ptr<QIODevice> data(m_cache->data(url));
    if (!data)
        return false;
    QImage image = Decode(data->readAll());
    if (image.isNull()) {
        m_cache->remove(url); // broken: asked for afresh
        return false;
    }
    const QDateTime expires = m_cache->metaData(url).expirationDate();
    auto *held = new Held{std::move(image), !expires.isValid()
                                                || expires < QDateTime::currentDateTimeUtc()};
    m_memory.insert(key, held);
    return true;
}

void TileFetcher::want(const std::vector<TileKey> &keys)
{
    m_queue.clear();
    if (!m_usable) {
        setFailing(m_layer.on());
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<TileKey> running;
    for (const TileKey &key : std::as_const(m_running))
        running.insert(key);
    for (const TileKey &key : keys) {
        const Held *held = m_memory.object(key);
        if ((held && !held->stale) || running.contains(key))
            continue;
        const auto failed = m_failedAt.constFind(key);
        if (failed != m_failedAt.constEnd() && failed->secsTo(now) < kRetrySeconds)
            continue;
        m_queue.push_back(key);
    }
    startRequests();
}

void TileFetcher::startRequests()
{
    while (m_running.size() < kMaxRequests && !m_queue.empty()) {
        const TileKey key = m_queue.front();
        m_queue.pop_front();
        QNetworkRequest request(TileUrl(m_layer.urlTemplate, key));
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        // Fresh in the cache: no request; stale: a conditional one.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::PreferNetwork);
        request.setTransferTimeout(m_timeoutMs);
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMostTileBytes)
                reply->abort();
        });
        m_running.insert(reply, key);
        ++m_requestCount;
    }
}

void TileFetcher::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const auto found = m_running.find(reply);
    if (found == m_running.end())
        return;
    const TileKey key = found.value();
    m_running.erase(found);
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image = Decode(reply->readAll());
    if (image.isNull()) {
        if (reply->error() == QNetworkReply::NoError)
            m_cache->remove(reply->url()); // a picture that cannot be read
        m_failedAt.insert(key, QDateTime::currentDateTimeUtc());
        setFailing(true);
    } else {
        m_failedAt.remove(key);
        m_memory.insert(key, new Held{std::move(image), false});
        setFailing(false);
        emit tileArrived();
    }
    startRequests();
}

void TileFetcher::setFailing(bool failing)
{
    if (failing == m_failing)
        return;
    m_failing = failing;
    emit failingChanged(failing);
}

} // namespace velk
