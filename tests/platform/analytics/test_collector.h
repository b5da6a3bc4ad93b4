#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <map>
#include <vector>

class QTcpSocket;

namespace norel::platform::testing {

// What the collector received in one HTTP request.
struct CollectedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray rawQuery; // as sent, still percent-encoded
    QByteArray body;
    QMap<QByteArray, QByteArray> headers; // names in lower case
};

// A GA4 collection endpoint on 127.0.0.1 that records every request and
// answers 204, 500 or nothing at all.
class TestCollector {
  public:
    enum class Mode { Accept, Fail, Silent };

    TestCollector();
    ~TestCollector();

    quint16 port() const { return m_server.serverPort(); }
    void setMode(Mode mode) { m_mode = mode; }

    const std::vector<CollectedRequest>& requests() const { return m_requests; }

    // Every event received, in order: the request's address fields merged
    // with each body line (or the address alone when the body is empty),
    // percent-decoded.
    std::vector<QMap<QString, QString>> events() const;

    // Splits "a=b&c=d" and decodes both sides.
    static QMap<QString, QString> decodeFields(const QByteArray& encoded);

  private:
    void onConnection();
    void onReadable(QTcpSocket* socket);

    QTcpServer m_server;
    Mode m_mode = Mode::Accept;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    std::vector<CollectedRequest> m_requests;
};

} // namespace norel::platform::testing
