#include "server/remote_call.h"

#include "data/errors.h"
#include "net/net_connection.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"

#include <QScopeGuard>
#include <optional>

namespace est11000 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The question of a lasting failure; true when the operator wants to go on.
bool askToReconnect(const QString &failure) {
    const est::TMessages host = est::HostMessages();
    const QString text = host.Msg(QStringLiteral("Err_Conex")) + kCrLf + kCrLf + host.Msg(QStringLiteral("DsErro")) +
                         failure + kCrLf + kCrLf + host.Msg(QStringLiteral("Reestab_Conex"));
    const QStringList captions{host.Msg(QStringLiteral("Sim")), host.Msg(QStringLiteral("Nao"))};
    return est::MsgAlertEx(text, est::MsgDlgType::Information, captions, 1, 1, 20, 0) == est::alertFirstAnswer;
}

// Runs f; answers the message of the error it raised, or nothing when it
// completed. An Abort passes through.
std::optional<QString> failureOf(const std::function<void()> &f) {
    try {
        f();
        return std::nullopt;
    } catch (const est::Abort &) {
        throw;
    } catch (const est::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

} // namespace

void RemoteCall(est::TNetConnection &connection, QWidget *screen, const CallAnimation &animation,
                const std::function<void()> &block) {
    int attempts = 0;
    for (;;) {
        std::optional<QString> failure = failureOf([&] {
            try {
                if (animation.kind >= 0)
                    est::ActiveShowAvi(animation.over, animation.kind, animation.caption);
                block();
                if (animation.kind >= 0)
                    est::DeactiveShowAvi();
            } catch (const est::Abort &) {
                est::DeactiveShowAvi();
                throw;
            }
        });
        if (!failure)
            return;
        for (;;) {
            if (attempts < kSilentReconnects) {
                ++attempts;
            } else if (!askToReconnect(*failure)) {
                est::DeactiveShowAvi();
                throw est::Abort();
            }
            failure = failureOf([&] {
                est::ActiveShowAvi(screen, est::aviConnect);
                const auto hide = qScopeGuard(&est::DeactiveShowAvi);
                connection.Reconnect();
            });
            if (!failure)
                break;
        }
    }
}

} // namespace est11000
