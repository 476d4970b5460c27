/*
 * Decides whether a branch may be used, first by its row in FILIAL and then by the host's fixed
 * branch, so an unknown code is reported as unregistered and not as forbidden.
 */
#include "suite/consiste.h"

#include "data/errors.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"

#include <QSqlError>
#include <QSqlQuery>

namespace est {

namespace {
bool branchExists(const QString &code) {
    QSqlDatabase db = HostDatabase();
    if (!db.isOpen())
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT CDFILIAL FROM FILIAL WHERE CDFILIAL = ?"));
    q.addBindValue(code);
    if (!q.exec())
        throw Error(q.lastError().text());
    return q.next();
}

bool refuse(const QString &text, bool showMessage) {
    // MensErroAbort leaves by Abort, so false is returned only in silent mode.
    if (showMessage)
        MensErroAbort(text);
    return false;
}
} // namespace

bool ValidaFilial(const QString &code, bool showMessage) {
    if (!branchExists(code))
        return refuse(QStringLiteral("Filial %1 não cadastrada.").arg(code), showMessage);
    // Compared as exact text: "1" does not match "0001".
    if (ModuFili() && code != FiliProc())
        return refuse(QStringLiteral("Usuário sem acesso à filial %1: trabalhe na filial %2.").arg(code, FiliProc()),
                      showMessage);
    return true;
}

} // namespace est
