#include "print/print_entry.h"

#include "print/frm_impr_lanc_ent.h"

#include "suite/host_state.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace est12000 {

namespace {

// The window of the screen that asked: the host's active child window, or
// the application's active window outside a host.
QWidget *askingScreen() {
    if (QMdiArea *area = est::HostMdiArea())
        if (QMdiSubWindow *sub = area->activeSubWindow())
            return sub->widget();
    return QApplication::activeWindow();
}

} // namespace

void IniProc(const QVariantList &params) {
    QString branch = est::FiliProc();
    QString entry;
    if (params.value(0).toString() == QLatin1String("M"))
        if (const QWidget *screen = askingScreen()) {
            const QString shown = screen->property("printBranch").toString();
            if (!shown.isEmpty()) {
                branch = shown;
                entry = screen->property("printEntry").toString();
            }
        }
    ImprimeLancamentos(branch, entry);
}

} // namespace est12000
