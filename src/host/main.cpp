// est-host: the suite's host shell. Screens of packages open inside its main
// window; see host_options.h for the command line and the settings file.
#include "host/host_session.h"
#include "host/host_window.h"

#include "data/errors.h"
#include "suite/dialogs.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // No display name: the window system would append it to every dialog's
    // title, where it only crowds the caption out. The main window has its own.
    QApplication::setApplicationName(QStringLiteral("est-host"));
    // The Qt dialogs, with the event guard's errors routed to them.
    est::setDialogs(nullptr);

    std::unique_ptr<est::HostSession> session;
    try {
        const est::HostOptions options = est::parseHostArguments(QApplication::arguments());
        if (options.help) {
            std::fputs(qPrintable(est::hostUsage()), stdout);
            return 0;
        }
        session = std::make_unique<est::HostSession>(options);
    } catch (const est::Error &e) {
        std::fprintf(stderr, "est-host: %s\n%s", qPrintable(e.message()), qPrintable(est::hostUsage()));
        return 2;
    }
    for (const QString &w : session->warnings())
        std::fprintf(stderr, "est-host: %s\n", qPrintable(w));

    session->window()->show();
    QTimer::singleShot(0, session->window(), [&session] { session->openRequestedScreens(); });
    const int rc = app.exec();
    session.reset();
    return rc;
}
