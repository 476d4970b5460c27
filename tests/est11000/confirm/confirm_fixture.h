#pragma once
// The maintenance screen over the demo entries, with helpers to put a new
// entry together and to read what the error viewer lists.
#include "../editing/editing_fixture.h"

#include "confirm/frm_visualiza_erros.h"
#include "records/confirm_rules.h"
#include "vcl/choice_controls.h"
#include "vcl/db_edit.h"

#include <QTimer>

namespace est11000::test {

inline void setText(est::ClientDataSet &ds, const char *field, const QString &value) {
    ds.fieldByName(QLatin1String(field)).setAsString(value);
}

// A new entry of branch 0001 from supplier F00002 with one item of product
// 1021 (its own stock product) and one installment of the whole value. The
// items and installments are written into their datasets as their grids
// would leave them.
inline void newEntry(TfrmEntrEstoque *f, double qty, double unit, double installment) {
    click(f->sbtIncluir);
    est::ClientDataSet &h = f->cdsLanctoEst;
    setText(h, "IDORIGDESTNF", QStringLiteral("F"));
    setText(h, "CDFORNECED", QStringLiteral("F00002"));
    setText(h, "NRINSJURNF", QStringLiteral("61304577000181"));
    setText(h, "IDTPIJURNF", QStringLiteral("J"));
    setText(h, "NRNOTAFISC", QStringLiteral("0880001"));
    setText(h, "CDSERIEENTR", QStringLiteral("1"));
    setText(h, "DSLANCESTQ", QStringLiteral("Entrada confirmada"));
    h.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(qty * unit);
    est::ClientDataSet &it = f->cdsItensEst;
    // The rows are written as the grid leaves them after its own checks, which
    // the item grid's tests cover; here they would ask the server again.
    boAlterar = true;
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    it.append();
    for (auto [name, value] :
         std::initializer_list<std::pair<const char *, const char *>>{{"CDFILIAL", "0001"},
                                                                      {"NRLANCESTQ", "NOVOCODIGO"},
                                                                      {"NRSEQUITEM", "0001"},
                                                                      {"CDARVPROD", "010201"},
                                                                      {"CDPRODUTO", "1021"},
                                                                      {"CDPRODMOVI", "1021"},
                                                                      {"CDFILIMOVI", "0001"},
                                                                      {"CDALMOXARIFE", "000001"},
                                                                      {"CDLOCALESTOQ", "000101"},
                                                                      {"NRLOTEESTQ", "LT-CONF"},
                                                                      {"NRSUBLOTE", "0001"},
                                                                      {"IDTIPOMOVI", "2"}})
        setText(it, name, QLatin1String(value));
    it.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(qty);
    it.fieldByName(QStringLiteral("VRUNILANCTO")).setAsFloat(unit);
    it.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(qty * unit);
    it.fieldByName(QStringLiteral("VRFATOCONV")).setAsFloat(1);
    it.post();
    est::ClientDataSet &p = f->cdsContaPagar;
    p.append();
    for (auto [name, value] :
         std::initializer_list<std::pair<const char *, const char *>>{{"CDFILIAL", "0001"},
                                                                      {"NRLANCTONF", "NOVOCODIGO"},
                                                                      {"NRSEQVENPAG", "01"},
                                                                      {"NRPARCELAPAG", "01"},
                                                                      {"IDSTATPAG", "A"}})
        setText(p, name, QLatin1String(value));
    p.fieldByName(QStringLiteral("QTDIASVENPAG")).setAsFloat(30);
    p.fieldByName(QStringLiteral("DTORIGVENPAG"))
        .setAsDateTime(h.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime().addDays(30));
    p.fieldByName(QStringLiteral("VRORIGPAG")).setAsFloat(installment);
    p.post();
    // Out of the party edit, whose exit check the confirmation would run.
    BrowseFixture::focus(f->dbeDescricao);
}

// Under EST_SHOT_DIR, a picture of the window for the change's notes.
inline void saveShot(QWidget *w, const char *name) {
    const QString dir = qEnvironmentVariable("EST_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/issue18_") + QLatin1String(name) + QStringLiteral(".png"));
}

// The lines of the error viewer that `open` shows; the viewer is closed.
inline QStringList viewerLines(const std::function<void()> &open) {
    QStringList lines;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *viewer = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!viewer || viewer->objectName() != QLatin1String("frmVisualizaErros"))
            return;
        timer.stop();
        lines = static_cast<TfrmVisualizaErros *>(viewer)->lsbErros->items();
        saveShot(viewer, "error_viewer");
        viewer->close();
    });
    timer.start();
    open();
    return lines;
}

inline int storedEntries(const QString &where) {
    QSqlQuery q(est::HostDatabase());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM LANCESTQ WHERE ") + where);
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace est11000::test
