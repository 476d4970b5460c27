/*
 * Picks one data packet out of a remote result and hands it on parsed or as JSON text. Both forms
 * go through selectPacket and so share its shape and index rules; the raise flag then decides
 * whether an Error reaches the caller or becomes an empty packet.
 */
#include "net/check_result.h"

#include "data/errors.h"

#include <QJsonArray>
#include <QJsonObject>

namespace est {

namespace {
Error refused(const QString &what) {
    return Error(QStringLiteral("Resultado inesperado do servidor de aplicação: %1.").arg(what));
}

// The packet result the caller asked for, or Error.
RemoteResult selectPacket(const RemoteResult &result, int index) {
    if (result.isObject()) {
        if (index != 0)
            throw refused(QStringLiteral("pacote único, elemento %1 pedido").arg(index));
        return result;
    }
    // Index 2 picks the third element, which must itself be an object; a number or a nested array
    // there is refused.
    if (result.isArray()) {
        RemoteResult element = result.at(index);
        if (!element.isObject())
            throw refused(QStringLiteral("o elemento %1 não é um pacote de dados").arg(index));
        return element;
    }
    throw refused(QStringLiteral("pacote de dados esperado"));
}
} // namespace

Packet CheckResultServ(const RemoteResult &result, bool raise, int index) {
    try {
        return selectPacket(result, index).toPacket();
    } catch (const Error &) {
        if (raise)
            throw;
        return {};
    }
}

QByteArray CheckResultServText(const RemoteResult &result, bool raise, int index) {
    try {
        return selectPacket(result, index).rawJson();
    } catch (const Error &) {
        if (raise)
            throw;
        // Still a complete packet text, with no fields and no rows, rather than empty bytes.
        return QByteArrayLiteral("{\"fields\":[],\"rows\":[]}");
    }
}

Packet CheckResultServ(const QJsonValue &result, bool raise, int index) {
    return CheckResultServ(RemoteResult::fromJson(result), raise, index);
}

} // namespace est
