#pragma once
// RemoteCall: the retrying discipline the screen's important loads run under.
//
//   RemoteCall(frmEntrEstoque->netEntrEstoque, screen, {screen, est::aviFetch, msgPadrao.Msg("Get_Data")},
//              [&] {
//                  cdsLanctoEst.setData(est::CheckResultServ(GetLanctoEst(net, branch, number), true, 0));
//                  ...
//              });
//
// The block runs with its animation (none when the kind is negative); when
// it completes, the animation is hidden and the discipline ends. When any of
// its steps fails with an error (a transport failure, an error answer, a
// packet that does not fit its dataset, any other exception but Abort):
//   - the first three failures reconnect silently, after a short growing wait
//     (250 ms, 500 ms, 1 s, the animation painting), and run the whole block again;
//   - a read timeout (the server stayed silent) goes straight to the question:
//     a frozen server would only cost the operator three more timeouts;
//   - from then on every failure asks the operator, with the host catalogue's
//     "Err_Conex", "DsErro" + the error's message and "Reestab_Conex", whether
//     to go on: "Sim" reconnects and runs the block again (and the next
//     failure asks again); anything else hides the animation and ends the
//     caller's operation with a silent Abort.
// A reconnection shows the animation of kind 0 over `screen`. A
// reconnection that fails counts as one more failure, so a server that is
// down leads to the question instead of an error escaping the discipline.
// An Abort raised inside the block hides the animation and passes through.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace est {
class TNetConnection;
}

namespace est11000 {

struct CallAnimation {
    QPointer<QWidget> over; // null: the active window
    int kind = -1;          // negative: no animation during the block
    QString caption;        // empty: the kind's own caption
};

// Silent reconnections before the operator is first asked.
inline constexpr int kSilentReconnects = 3;

void RemoteCall(est::TNetConnection &connection, QWidget *screen, const CallAnimation &animation,
                const std::function<void()> &block);

} // namespace est11000
