#pragma once
// A TCP proxy between a client connection and a real est-appserver that
// breaks the requests it is told to: it counts every request frame, keeps
// the method names, and for each request takes the next fault of its queue:
//   Drop    the request is not forwarded and the client's link is cut;
//   Misfit  the request is forwarded, and the answer's first "CDFILIAL" is
//           renamed, so its packet no longer fits the dataset it is meant for;
//   LoseAnswer the request is forwarded (the server does the work), and its
//           answer is dropped with the client's link.
// Without a queued fault the request and its answer pass unchanged. It runs
// on the test's thread: the client's call waits in a local event loop, which
// serves the proxy's sockets too.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

namespace est::test {

class FaultProxy : public QObject {
public:
    enum class Fault { None, Drop, Misfit, LoseAnswer };

    explicit FaultProxy(quint16 upstreamPort, QObject *parent = nullptr);
    ~FaultProxy() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    // The next n requests get the fault.
    void failNext(int n, Fault fault = Fault::Drop);
    void clearFaults() { m_faults.clear(); }
    // Only requests of this method take the queued faults (empty: every request).
    void aimAt(const QString &method) { m_onlyMethod = method; }
    int pendingFaults() const { return int(m_faults.size()); }

    // Refuses new connections (a server that went down) until listening again
    // on the same port.
    void stopListening() { m_server.close(); }
    bool listenAgain() { return m_server.listen(QHostAddress::LocalHost, m_port); }

    int requests() const { return int(m_methods.size()); }
    const QStringList &methods() const { return m_methods; }
    void resetCounts() { m_methods.clear(); }

private:
    struct Link;
    void accept();
    void fromClient(Link *link);
    void fromServer(Link *link);
    void drop(Link *link);

    QTcpServer m_server;
    quint16 m_upstreamPort;
    quint16 m_port = 0;
    QList<Fault> m_faults;
    QString m_onlyMethod;
    QStringList m_methods;
    QList<Link *> m_links;
};

} // namespace est::test
