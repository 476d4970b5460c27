/*
 * Fetches the entry list in pages and joins them in one dataset. The first call has no key and its
 * page replaces the old rows; each later call passes the date and number of the last row held, so
 * the dataset itself is the cursor. The server's "more" flag drives the loop.
 */
#include "server/list_pages.h"

#include "data/client_dataset.h"
#include "net/check_result.h"

#include <QScopeGuard>

namespace est11000 {

void LoadRomaEntrada(est::TNetConnection &net, const rdmEntrEstoque::RomaEntradaRequest &request,
                     est::ClientDataSet &ds, const std::function<void(qint64, qint64)> &progress, int pageRows)
{
    double total = 0;
    bool more = false;
    ds.setData(est::CheckResultServText(
        rdmEntrEstoque::GetRomaEntradaPagina(net, request, QDateTime(), QString(), pageRows, total, more), true, 0));
    if (!more)
        return;
    const int date = ds.fieldByName(QStringLiteral("DTLANCESTQ")).index();
    const int entry = ds.fieldByName(QStringLiteral("NRLANCESTQ")).index();
    // A list cut short would pass for the whole one: a failed page leaves none.
    auto emptyOnFailure = qScopeGuard([&ds] { ds.emptyDataSet(); });
    while (more) {
        if (progress)
            progress(ds.recordCount(), qint64(total));
        const int last = ds.recordCount() - 1;
        const QDateTime afterDate = ds.valueAt(last, date).toDateTime();
        const QString afterEntry = ds.valueAt(last, entry).toString();
        // Progress keeps the total reported with the first page; later pages' totals are
        // discarded.
        double ignored = 0;
        const int before = ds.recordCount();
        ds.appendData(est::CheckResultServText(
            rdmEntrEstoque::GetRomaEntradaPagina(net, request, afterDate, afterEntry, pageRows, ignored, more), true,
            0));
        // A page that brings nothing cannot be followed: the key would not move.
        if (more && ds.recordCount() == before)
            throw est::Error(QStringLiteral("Resposta inválida do servidor de aplicação: página vazia no meio da lista."));
    }
    // Reached only once the last page is in. Until then an exception from a call, the checks or
    // progress itself empties the dataset.
    emptyOnFailure.dismiss();
}

} // namespace est11000
