// est-gallery: the platform's controls as an operator sees them.
//   est-gallery [--page N] [--avi] [--quit-after MS]
// --page shows page N of the form (0 list, 1 form, 2 installments), --avi
// shows the busy animation over it, --quit-after ends the program after MS
// milliseconds (for screenshots).
#include "gallery_form.h"

#include "suite/dialogs.h"
#include "suite/qt_dialogs.h"
#include "vcl/message_hook.h"
#include "vcl/page_control.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Galeria"));
    QCommandLineParser cl;
    cl.addHelpOption();
    QCommandLineOption page(QStringLiteral("page"), QStringLiteral("page to show"), QStringLiteral("N"),
                            QStringLiteral("1"));
    QCommandLineOption avi(QStringLiteral("avi"), QStringLiteral("show the busy animation"));
    QCommandLineOption quit(QStringLiteral("quit-after"), QStringLiteral("quit after MS milliseconds"),
                            QStringLiteral("MS"));
    cl.addOptions({page, avi, quit});
    cl.process(app);

    // Lives on the stack of main while setDialogs keeps its address, so it is withdrawn again
    // before main returns.
    est::QtDialogs dialogs;
    est::setDialogs(&dialogs);
    // Called only to create the single instance before any window exists.
    est::MessageHook::instance();

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Sistema de Gestão — Estoque"));
    auto *area = new QMdiArea(&main);
    area->setBackground(QColor(128, 128, 128));
    main.setCentralWidget(area);
    main.menuBar()->addMenu(QStringLiteral("&Arquivo"));
    main.menuBar()->addMenu(QStringLiteral("&Janela"));
    main.resize(1024, 740);
    main.show();

    auto *form = est::createForm<gallery::GalleryForm>();
    // Puts the form into the MDI area; the sub-window sized and moved below is used only after
    // this.
    form->showChild(area);
    form->subWindow()->resize(1000, 640);
    form->subWindow()->move(3, 3);
    // Text that is not a number converts to 0 and opens the list page; without the option the
    // default is 1. The change handler is then called by hand for the chosen page.
    form->pgcPadrao->setActivePageIndex(cl.value(page).toInt());
    form->pgcPadraoChange();
    if (cl.isSet(avi))
        QTimer::singleShot(100, [&] {
            est::ActiveShowAvi(form, est::aviFetch, QStringLiteral("Recebendo lançamento de entrada do servidor..."));
        });
    if (cl.isSet(quit))
        QTimer::singleShot(cl.value(quit).toInt(), &app, &QApplication::quit);
    const int rc = app.exec();
    est::setDialogs(nullptr);
    return rc;
}
