/*
 * A small HTTP/1.1 server on an ephemeral loopback port that records each request for the
 * analytics tests. Bytes are gathered per connection, since a request may arrive in pieces and
 * several may come in one read. A request is taken only once its blank line and Content-Length
 * bytes of body are present, and then it is answered according to the mode. events() then splits
 * each request into one field map per body line, with the query's fields shared by all of them.
 */
#include "test_collector.h"

#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QUrl>

namespace norel::platform::testing {

TestCollector::TestCollector() {
    // Port 0 lets the system pick a free port, which port() reports to the tests.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { onConnection(); });
}

TestCollector::~TestCollector() {
    m_server.close();
}

void TestCollector::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting each socket to the server means a connection still open is deleted along with
        // the collector.
        socket->setParent(&m_server);
        QObject::connect(socket, &QTcpSocket::readyRead, &m_server, [this, socket] { onReadable(socket); });
        // deleteLater, because the socket is still sending this signal; its partial buffer goes
        // with it.
        QObject::connect(socket, &QTcpSocket::disconnected, &m_server, [this, socket] {
            m_buffers.erase(socket);
            socket->deleteLater();
        });
    }
}

void TestCollector::onReadable(QTcpSocket* socket) {
    // operator[] makes an empty buffer the first time a socket sends data.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops so that several requests in one read are each handled. Returning leaves an incomplete
    // request in the buffer until more bytes come.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        CollectedRequest request;
        // A request line such as "POST /g/collect?a=b HTTP/1.1"; value() gives an empty array for
        // a missing part.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Lines were split on '\n' only, so trimming removes the '\r'.
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // A line with no colon, or one starting with a colon, is not a header.
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A request without Content-Length has no body. For example, with headerEnd at 100 and a
        // length of 20, the request needs 124 bytes in the buffer.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // Removes only this request, so any bytes after it stay for the next pass of the loop.
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.push_back(request);

        // In Silent mode nothing is written and the connection stays open, so the client sees no
        // reply at all.
        if (m_mode == Mode::Accept)
            socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
        else if (m_mode == Mode::Fail)
            socket->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    }
}

QMap<QString, QString> TestCollector::decodeFields(const QByteArray& encoded) {
    QMap<QString, QString> fields;
    // Without this check, splitting an empty array would give one pair with an empty name.
    if (encoded.isEmpty())
        return fields;
    for (const QByteArray& pair : encoded.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A pair without '=' gives that name with an empty value; a repeated name keeps its last
        // value.
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

std::vector<QMap<QString, QString>> TestCollector::events() const {
    std::vector<QMap<QString, QString>> all;
    for (const CollectedRequest& request : m_requests) {
        const QMap<QString, QString> shared = decodeFields(request.rawQuery);
        if (request.body.isEmpty()) {
            all.push_back(shared);
            continue;
        }
        // Each body line becomes one event; its own fields override shared ones of the same name.
        for (const QByteArray& line : request.body.split('\n')) {
            QMap<QString, QString> event = shared;
            const QMap<QString, QString> own = decodeFields(line.trimmed());
            for (auto it = own.begin(); it != own.end(); ++it)
                event.insert(it.key(), it.value());
            all.push_back(event);
        }
    }
    return all;
}

} // namespace norel::platform::testing
