#pragma once
// The maintenance screen over the demo entries of a branch, ready for the
// header commands, with helpers to run a command as Qt runs a handler and to
// change the server's copy of an entry behind the screen's back.
#include "../browse/browse_fixture.h"

#include "suite/host_state.h"
#include "vcl/event_guard.h"
#include "vcl/flat_button.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace est11000::test {

// Runs a handler as the event guard does; false when it was refused.
inline bool run(const std::function<void()> &handler) {
    const bool done = est::guarded(handler);
    QApplication::processEvents();
    return done;
}

inline void click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

// A statement on the demo database the server and the host share; the
// server reads each request anew, so the next call sees it.
inline bool execSql(const QString &sql) {
    QSqlQuery q(est::HostDatabase());
    if (q.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Leaves the focused control with Tab, as the operator does.
inline void tabOut() {
    if (QWidget *w = QApplication::focusWidget())
        QTest::keyClick(w, Qt::Key_Tab);
    QApplication::processEvents();
}

} // namespace est11000::test
