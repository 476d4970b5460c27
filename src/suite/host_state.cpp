/*
 * Holds the process-wide host state and answers the screens' questions from it. The accessors look
 * the value up at each call, so a change made through hostState() shows in the next one. The
 * MsgEventForm functions keep nothing here: they pass the request to the MessageHook instance and
 * have no effect while there is none.
 */
#include "suite/host_state.h"

#include <QMdiArea>

namespace est {

HostState::HostState()
    : defaultDataProc(defaultProcessingDate()), dbPict{{0, defaultProductPicture()}}, catalogue(defaultHostCatalogue()) {}

HostState &hostState() {
    // Built at the first call, so users do not depend on the order in which static objects of
    // other files are initialised.
    static HostState state;
    return state;
}

// Assigns into the same object, so references obtained earlier stay valid and see the defaults.
void resetHostState() { hostState() = HostState(); }

QDateTime defaultProcessingDate() { return QDateTime(QDate(2026, 12, 18), QTime(0, 0)); }

QString defaultProductPicture() { return QStringLiteral("99.99.99;0;_"); }

QStringList defaultHostCatalogue() {
    return {
        QStringLiteral("Sim|Sim"),
        QStringLiteral("Nao|Não"),
        QStringLiteral("Err_Conex|Falha na comunicação com o servidor de aplicação."),
        QStringLiteral("DsErro|Erro: "),
        QStringLiteral("Reestab_Conex|Deseja tentar restabelecer a conexão?"),
    };
}

bool ModuFili() { return hostState().moduFili; }
QString FiliProc() { return hostState().filiProc; }

QDateTime DataProc(const QString &branch) {
    const HostState &s = hostState();
    // value() does not insert: asking for an unknown branch leaves the table as it was.
    return s.dataProc.value(branch, s.defaultDataProc);
}

QString Operador() { return hostState().operador; }
QString WebURL() { return hostState().webUrl; }
int WebPort() { return hostState().webPort; }
QString DBPict(int kind) { return hostState().dbPict.value(kind); }
QString GetPersonal(int item) { return hostState().personal.value(item, QStringLiteral("N")); }

QSqlDatabase HostDatabase() {
    const QString &name = hostState().databaseConnection;
    // The false keeps database() from opening the connection; the caller gets it in the state it
    // is in.
    return name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name, false);
}

QMdiArea *HostMdiArea() { return hostState().mdiArea.data(); }

// Indexes the catalogue anew at each call, so the result is a snapshot that later changes do not
// reach.
TMessages HostMessages() { return TMessages(hostState().catalogue); }

void setMsgEventForm(MessageHandler handler, QObject *owner) {
    if (MessageHook *hook = MessageHook::instance())
        hook->setHandler(std::move(handler), owner);
}

void clearMsgEventForm(QObject *owner) {
    MessageHook *hook = MessageHook::instance();
    if (!hook)
        return;
    // Without an owner, the handler is cleared whoever set it.
    if (owner)
        hook->clearHandler(owner);
    else
        hook->clearHandler();
}

bool hasMsgEventForm() {
    const MessageHook *hook = MessageHook::instance();
    return hook && hook->hasHandler();
}

} // namespace est
