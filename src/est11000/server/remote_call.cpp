#include "server/remote_call.h"

#include "data/errors.h"
#include "net/net_connection.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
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

struct Failure {
    QString message;
    bool timedOut = false; // the server stayed silent for the whole read timeout
};

// Runs f; answers the error it raised, or nothing when it completed. An Abort
// passes through.
std::optional<Failure> failureOf(const std::function<void()> &f) {
    try {
        f();
        return std::nullopt;
    } catch (const est::Abort &) {
        throw;
    } catch (const est::TransportTimeout &e) {
        return Failure{e.message(), true};
    } catch (const est::Error &e) {
        return Failure{e.message()};
    } catch (const std::exception &e) {
        return Failure{QString::fromLocal8Bit(e.what())};
    }
}

// Before silent reconnect n: 250 ms, 500 ms, 1 s, so that a server restarting
// within about two seconds is found again without a word.
int reconnectDelayMs(int attempt) {
    return 250 << (attempt - 1);
}

// A wait that keeps the animation painting and the windows redrawn.
void waitPainting(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void RemoteCall(est::TNetConnection &connection, QWidget *screen, const CallAnimation &animation,
                const std::function<void()> &block) {
    int attempts = 0;
    for (;;) {
        std::optional<Failure> failure = failureOf([&] {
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
            // A server that let a whole read timeout pass would only do it again:
            // the operator is asked now rather than after three more timeouts.
            if (failure->timedOut)
                attempts = kSilentReconnects;
            bool silent = false;
            if (attempts < kSilentReconnects) {
                silent = true;
                ++attempts;
            } else if (!askToReconnect(failure->message)) {
                est::DeactiveShowAvi();
                throw est::Abort();
            }
            failure = failureOf([&] {
                est::ActiveShowAvi(screen, est::aviConnect);
                const auto hide = qScopeGuard(&est::DeactiveShowAvi);
                if (silent)
                    waitPainting(reconnectDelayMs(attempts));
                connection.Reconnect();
            });
            if (!failure)
                break;
        }
    }
}

} // namespace est11000
