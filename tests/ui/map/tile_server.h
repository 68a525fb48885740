// SPDX-License-Identifier: GPL-3.0-or-later
// A tile server on 127.0.0.1 for the map's tests: answers GET /z/x/y.png
// with a generated 256 x 256 PNG of one colour (cacheable for an hour, with
// an ETag), or as `mode` says: 404, 500, bytes that are no picture, or no
// answer at all. It notes every request and the most connections open at
// once.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace velk::test {

// Serves tiles to the map's tests on its own local port. Each connection is kept in m_open, and
// its bytes gather in m_buffers until a whole request head has come in. Each head is parsed,
// recorded in m_requests and then answered as m_mode says.
class TileServer : public QObject
{
public:
    // Tiles answers normally. The other modes fail every request in one fixed way, and Silent
    // sends nothing back.
    enum class Mode { Tiles, NotFound, ServerError, Broken, Silent };
    struct Request
    {
        QByteArray path;
        QByteArray userAgent;
        // Set when either header is present, in any letter case; the answer is then 304 in Tiles
        // mode.
        bool conditional = false; // If-None-Match or If-Modified-Since
    };
    // The tests compare grabbed pixels with this value. Filling a Format_RGB32 image keeps its
    // alpha at ff, so a drawn tile pixel can equal it exactly.
    static constexpr QRgb kColour = 0xff2e8b57; // the tiles' colour

    // Listening on LocalHost with no port given lets the system choose a free one; port() and
    // urlTemplate() report it.
    explicit TileServer(Mode mode = Mode::Tiles) : m_mode(mode)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so all of them
            // are taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_open.push_back(socket);
                // Only ever rises, so it keeps the peak number of connections open at the same
                // time.
                m_mostOpen = std::max(m_mostOpen, int(m_open.size()));
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_open.erase(std::remove(m_open.begin(), m_open.end(), socket), m_open.end());
                    m_buffers.remove(socket);
                    // Deleted later rather than now, because this runs inside the socket's own
                    // signal.
                    socket->deleteLater();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    // Members are destroyed before m_server, whose child sockets go last. Cutting their signals
    // from this object keeps a late disconnected signal from touching m_open and m_buffers after
    // they are gone.
    ~TileServer() override
    {
        // The sockets go with the server, after this object's members.
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect(this);
    }

    void setMode(Mode mode) { m_mode = mode; }
    quint16 port() const { return m_server.serverPort(); }
    QString urlTemplate() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port());
    }
    const std::vector<Request> &requests() const { return m_requests; }
    int mostOpen() const { return m_mostOpen; }

private:
    void read(QTcpSocket *socket)
    {
        // A request head can arrive in pieces, so bytes collect per socket; operator[] makes an
        // empty buffer on the first read.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        int end;
        // Handles every complete head in the buffer, including several sent in one read, and keeps
        // any partial head for the next read.
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            Request request;
            // For "GET /12/2034/1350.png HTTP/1.1" the second word, "/12/2034/1350.png", is the
            // path; a missing word gives an empty path.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.path = first.value(1);
            for (const QByteArray &line : lines) {
                const QByteArray lower = line.toLower();
                if (lower.startsWith("user-agent:"))
                    request.userAgent = line.mid(11).trimmed();
                if (lower.startsWith("if-none-match:") || lower.startsWith("if-modified-since:"))
                    request.conditional = true;
            }
            // Recorded before answering, so even requests that get no answer in Silent mode are
            // counted.
            m_requests.push_back(request);
            answer(socket, request);
        }
    }

    void answer(QTcpSocket *socket, const Request &request)
    {
        QByteArray status = "200 OK";
        QByteArray body;
        switch (m_mode) {
        case Mode::Silent:
            // Writes nothing and leaves the connection open, so the client can only give up by its
            // own timeout.
            return;
        case Mode::NotFound:
            status = "404 Not Found";
            body = "no such tile";
            break;
        case Mode::ServerError:
            status = "500 Internal Server Error";
            body = "broken";
            break;
        case Mode::Broken:
            body = "\x89PNG but not really";
            break;
        case Mode::Tiles:
            if (request.conditional) {
                status = "304 Not Modified";
                // A 304 goes out with an empty body and Content-Length 0.
                break;
            }
            body = Png();
            break;
        }
        // The same headers go with every status. Content-Length tells a client reusing the
        // connection where this answer ends.
        QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\n"
                          "Cache-Control: max-age=3600\r\nETag: \"tile\"\r\n"
                          "Last-Modified: Mon, 14 Dec 2026 08:00:00 GMT\r\n"
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        socket->write(head + body);
    }

    // Encodes a new image for every answer, so every tile has the same bytes.
    static QByteArray Png()
    {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(kColour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QTcpServer m_server;
    Mode m_mode;
    std::vector<QTcpSocket *> m_open;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    std::vector<Request> m_requests;
    int m_mostOpen = 0;
};

} // namespace velk::test
