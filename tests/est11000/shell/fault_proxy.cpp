/*
 * Pairs each accepted client socket with a socket to the upstream server and passes whole frames
 * between them. Requests are unpacked in fromClient(), where the method is noted and a fault taken
 * from the queue; answers pass through fromServer(), which alters those that link->misfits asks
 * for. Everything runs on signals of one thread, so no state is locked.
 */
#include "shell/fault_proxy.h"

#include "net/framing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace est::test {

struct FaultProxy::Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> server;
    FrameReader fromClient;
    FrameReader fromServer;
    // Counts answers, not requests by identity: it hits the intended one as long as requests and
    // answers alternate on the link.
    int misfits = 0; // answers still to rename
};

FaultProxy::FaultProxy(quint16 upstreamPort, QObject *parent) : QObject(parent), m_upstreamPort(upstreamPort) {
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
    // Port 0 lets the system choose a free port. It is kept in m_port because serverPort() gives 0
    // once the server is closed, and listenAgain() needs the same one.
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
}

FaultProxy::~FaultProxy() {
    // Cut the signals first: a socket being destroyed still says it
    // disconnected, and drop() would then reach it as a half-destroyed QTcpSocket.
    for (Link *l : std::as_const(m_links)) {
        for (QTcpSocket *s : {l->client.data(), l->server.data()})
            if (s)
                s->disconnect(this);
        delete l->client.data();
        delete l->server.data();
        delete l;
    }
}

void FaultProxy::failNext(int n, Fault fault) {
    for (int i = 0; i < n; ++i)
        m_faults << fault;
}

void FaultProxy::accept() {
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        auto *link = new Link;
        link->client = client;
        link->server = new QTcpSocket(this);
        // The link stays in the list until the destructor, even after drop(), because the lambdas
        // below hold its bare pointer.
        m_links << link;
        connect(client, &QTcpSocket::readyRead, this, [this, link] { fromClient(link); });
        connect(client, &QTcpSocket::disconnected, this, [this, link] { drop(link); });
        connect(link->server, &QTcpSocket::readyRead, this, [this, link] { fromServer(link); });
        connect(link->server, &QTcpSocket::disconnected, this, [this, link] { drop(link); });
        link->server->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }
}

void FaultProxy::fromClient(Link *link) {
    if (!link->client)
        return;
    link->fromClient.append(link->client->readAll());
    QByteArray payload;
    while (link->fromClient.next(payload) == FrameReader::Status::Frame) {
        // Noted before the fault is applied, so a dropped request counts too.
        m_methods << QJsonDocument::fromJson(payload).object().value(QStringLiteral("method")).toString();
        const Fault fault = m_faults.isEmpty() ? Fault::None : m_faults.takeFirst();
        if (fault == Fault::Drop) {
            drop(link);
            // Without this return, later frames in the buffer would still be noted and use up
            // faults on a dead link.
            return;
        }
        if (fault == Fault::Misfit)
            ++link->misfits;
        if (link->server)
            link->server->write(frame(payload));
    }
}

void FaultProxy::fromServer(Link *link) {
    if (!link->server || !link->client)
        return;
    link->fromServer.append(link->server->readAll());
    QByteArray payload;
    while (link->fromServer.next(payload) == FrameReader::Status::Frame) {
        if (link->misfits > 0) {
            --link->misfits;
            const qsizetype at = payload.indexOf("\"CDFILIAL\"");
            if (at >= 0)
                payload.replace(at, 10, "\"CDFILIAZ\"");
        }
        link->client->write(frame(payload));
    }
}

// Cuts both sides of a link; the sockets go once their signals are done.
void FaultProxy::drop(Link *link) {
    for (QTcpSocket *s : {link->client.data(), link->server.data()})
        if (s) {
            // Must come before abort(), which emits disconnected and would enter drop() again.
            s->disconnect(this);
            s->abort();
            s->deleteLater();
        }
    link->client = nullptr;
    link->server = nullptr;
}

} // namespace est::test
