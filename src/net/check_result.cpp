#include "net/check_result.h"

#include "data/errors.h"

#include <QJsonArray>
#include <QJsonObject>

namespace est {

namespace {
Error refused(const QString &what) {
    return Error(QStringLiteral("Resultado inesperado do servidor de aplicação: %1.").arg(what));
}
} // namespace

Packet CheckResultServ(const RemoteResult &result, bool raise, int index) {
    try {
        if (result.isObject()) {
            if (index != 0)
                throw refused(QStringLiteral("pacote único, elemento %1 pedido").arg(index));
            return result.toPacket();
        }
        if (result.isArray()) {
            const RemoteResult element = result.at(index);
            if (!element.isObject())
                throw refused(QStringLiteral("o elemento %1 não é um pacote de dados").arg(index));
            return element.toPacket();
        }
        throw refused(QStringLiteral("pacote de dados esperado"));
    } catch (const Error &) {
        if (raise)
            throw;
        return {};
    }
}

QByteArray CheckResultServText(const RemoteResult &result, bool raise, int index) {
    try {
        if (result.isObject()) {
            if (index != 0)
                throw refused(QStringLiteral("pacote único, elemento %1 pedido").arg(index));
            return result.rawJson();
        }
        if (result.isArray()) {
            const RemoteResult element = result.at(index);
            if (!element.isObject())
                throw refused(QStringLiteral("o elemento %1 não é um pacote de dados").arg(index));
            return element.rawJson();
        }
        throw refused(QStringLiteral("pacote de dados esperado"));
    } catch (const Error &) {
        if (raise)
            throw;
        return QByteArrayLiteral("{\"fields\":[],\"rows\":[]}");
    }
}

Packet CheckResultServ(const QJsonValue &result, bool raise, int index) {
    return CheckResultServ(RemoteResult::fromJson(result), raise, index);
}

} // namespace est
