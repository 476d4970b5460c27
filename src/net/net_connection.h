#pragma once
// The client's connection to one object of the application server.
//
// A screen owns one TNetConnection per server object. The before-connect
// handler runs before every connection attempt (open and Reconnect) and sets
// host and port; calls are synchronous for the caller, but while one waits
// it runs a local event loop that excludes user input, so a busy animation
// keeps painting and windows redraw. Every transport failure (refused,
// dropped, silent beyond the read timeout, malformed answer) raises
// TransportError with a Portuguese message; an error answer of the server
// raises Error with the server's message. After a transport failure the link
// is closed; Reconnect opens a new one. A link the server closed while no
// call was waiting (its idle cut) is opened again before the next request is
// written, never after, so no request is sent twice. A read timeout raises
// TransportTimeout; a refusal the server answers before closing (connection
// cap, overload) raises TransportError with the server's message.
//
// Worked example:
//
//   TNetConnection netEntrEstoque;
//   netEntrEstoque.setServerName(QStringLiteral("Est11000.rdmEntrEstoque"));
//   netEntrEstoque.BeforeConnect = [](TNetConnection &c) {
//       c.setHost(WebURL());
//       c.setPort(WebPort());
//   };
//   netEntrEstoque.open();                                   // throws TransportError
//
//   QList<RemoteArg> args{RemoteArg::string(branch), RemoteArg::string(entryNumber)};
//   RemoteResult r = netEntrEstoque.call(QStringLiteral("GetLanctoEst"), args);
//   cdsLanctoEst.setData(CheckResultServ(r, true, 0));       // the header's packet
//
//   // By reference: the server's final values are written back into args.
//   QList<RemoteArg> p{RemoteArg::string(branch, true), RemoteArg::string("E", true),
//                      RemoteArg::string("10", true)};
//   cdsParamEstoque.setData(CheckResultServ(netEstoque.call("GetParamEstoque", p), true, 0));
//
//   // Booleans and value arrays are read from the result directly.
//   bool closed = netEstoque.call("GetAlmoxOper", {RemoteArg::string(branch), ...}).toBool();
//
//   // After a failure:
//   netEntrEstoque.Reconnect();                              // runs BeforeConnect again
//
// Operation keys: every request carries one ("opkey"), which the server
// stores with the answer of a write. A call that fails (transport failure or
// error answer) leaves its key behind, and the next call of the same method
// with the same arguments (the retry after a Reconnect, or the operator's
// repeat) presents that key again, so a write whose answer was lost is
// answered from the server's store instead of being made twice. A call that
// succeeds drops its key; the next one gets a new key.
//
// A RemoteResult converts to QJsonValue where the caller wants the parsed form.
// One connection serves one call at a time; a call made while another waits
// (from a timer that the local event loop ran) raises Error.
#include "net/remote_arg.h"
#include "net/remote_result.h"
#include "data/errors.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;

namespace est {

// A failure of the link itself (as opposed to an error answer of the server).
class TransportError : public Error {
public:
    using Error::Error;
};

// The server said nothing within the read timeout: it may be alive but stuck,
// so trying again at once would only wait as long again.
class TransportTimeout : public TransportError {
public:
    using TransportError::TransportError;
};

class TNetConnection : public QObject {
    Q_OBJECT
public:
    explicit TNetConnection(QObject *parent = nullptr);
    ~TNetConnection() override;

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(int port) { m_port = quint16(port); }
    // The server object the calls go to, e.g. "Est11000.rdmEntrEstoque".
    QString serverName() const { return m_serverName; }
    void setServerName(const QString &name) { m_serverName = name; }
    // The shared token presented in every request; taken from EST_SERVER_TOKEN
    // when the connection is created. Empty: none is sent.
    void setToken(const QString &token) { m_token = token; }
    // Longest silence, in milliseconds, while connecting or waiting for an answer.
    int readTimeout() const { return m_readTimeoutMs; }
    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }

    // Runs before each connection attempt; may change host and port.
    std::function<void(TNetConnection &)> BeforeConnect;

    void open();  // no-op when connected; throws TransportError
    void close(); // no-op when closed
    bool connected() const;
    void setConnected(bool on) { on ? open() : close(); }
    void Reconnect(); // close, then open

    // Calls a method of the server object. By-reference arguments receive the
    // values the server answers. Throws TransportError or Error.
    // The key the call will carry is operationKey(method, args).
    RemoteResult call(const QString &method, QList<RemoteArg> &args);
    RemoteResult call(const QString &method, QList<RemoteArg> &&args);      // by-ref values dropped
    RemoteResult call(const QString &method, const QList<RemoteArg> &args); // by-ref values dropped

    // The key a call of method with args carries now: the one a failed
    // identical call left, else a new one.
    QString operationKey(const QString &method, const QList<RemoteArg> &args) const;

private:
    // Leaves a call's key pending unless the call succeeded.
    struct KeyOnFailure {
        KeyOnFailure(TNetConnection &c, const QString &m, const QList<RemoteArg> &a, QByteArray p, QString k);
        ~KeyOnFailure();
        TNetConnection &connection;
        const QString &method;
        const QList<RemoteArg> asked; // a shallow copy
        QByteArray print;
        QString key;
        bool succeeded = false;
    };
    QByteArray waitForAnswer(qint64 id);
    static QByteArray fingerprint(const QString &method, const QList<RemoteArg> &args);
    [[noreturn]] void failTransport(const QString &message, bool timedOut = false);
    void reopenIfClosedWhileIdle();
    QString where() const;

    QString m_host;
    quint16 m_port = 0;
    QString m_serverName;
    QString m_token;
    int m_readTimeoutMs = 60000;
    QTcpSocket *m_socket = nullptr;
    bool m_dropped = false; // the link broke under us (not closed by close())
    bool m_busy = false;
    qint64 m_nextId = 0;
    // Keys of failed calls by the fingerprint of method and arguments; a few
    // are kept, the oldest dropped first.
    QList<QPair<QByteArray, QString>> m_pendingKeys;
};

} // namespace est
