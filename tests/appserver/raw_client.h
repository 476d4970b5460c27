#pragma once
// A bare socket client for the protocol tests: writes any bytes and reads
// whole frames, so malformed input can be sent on purpose.
#include "net/framing.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

class RawClient {
public:
    bool connectTo(quint16 port) {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(5000);
    }
    void sendBytes(const QByteArray &bytes) {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }
    void sendFrame(const QByteArray &payload) { sendBytes(est::frame(payload)); }
    void sendJson(const QJsonObject &o) { sendFrame(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

    // The next answer as a JSON object; empty when none came in time.
    QJsonObject answer(int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        QByteArray payload;
        for (;;) {
            if (m_reader.next(payload) == est::FrameReader::Status::Frame)
                return QJsonDocument::fromJson(payload).object();
            if (t.elapsed() > timeoutMs)
                return {};
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(100) &&
                m_socket.state() != QAbstractSocket::ConnectedState)
                return {};
            m_reader.append(m_socket.readAll());
        }
    }
    // True when the server closes the connection within the time.
    bool closedByServer(int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (m_socket.state() == QAbstractSocket::UnconnectedState)
                return true;
            m_socket.waitForReadyRead(100);
            m_socket.readAll();
        }
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    est::FrameReader m_reader;
};

inline QJsonObject request(int id, const QString &object, const QString &method, const QJsonArray &args) {
    return QJsonObject{{"id", id}, {"object", object}, {"method", method}, {"args", args}};
}

inline QJsonObject strArg(const QString &v, bool byRef = false) {
    return QJsonObject{{"kind", "string"}, {"value", v}, {"byref", byRef}};
}
