// A package for the host's tests, loaded like Pkg_Est11000. It links the
// suite's libraries itself, as every package does, and opens a child window
// whose title shows the host state it reads: when host and package did not
// share one storage, it would see a new host's defaults and no MDI area.
#include "data/errors.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
void openProbe(const QString &extra) {
    QMdiArea *mdi = est::HostMdiArea();
    if (!mdi)
        throw est::Error(QStringLiteral("sem área MDI"));
    auto *w = new QLabel(QStringLiteral("probe"));
    QMdiSubWindow *sub = mdi->addSubWindow(w);
    sub->setObjectName(QStringLiteral("probe"));
    sub->setWindowTitle(QStringList{est::Operador(), est::FiliProc(), est::DBPict(0),
                                    est::HostDatabase().isOpen() ? QStringLiteral("db") : QStringLiteral("nodb"),
                                    extra}
                            .join(QLatin1Char('|')));
    sub->show();
}
} // namespace

extern "C" Q_DECL_EXPORT void IniProc() { openProbe(QStringLiteral("IniProc")); }

extern "C" Q_DECL_EXPORT void IniProcParams(const QVariantList *params) {
    const QString first = params->value(0).toString();
    if (first == QLatin1String("fail"))
        est::MensErro(QStringLiteral("Falha no pacote de teste."), true);
    openProbe(first);
}
