// Adding one item to an entry and recomputing the items' total, on the item
// dataset of the screen with its calculated error flag over an error list,
// shown in the item grid: on a 5,000-item entry against a 10-item entry in
// the same run. What does not grow with the entry (the server's product
// checks) is left out of both.
//   items_add_5001   one row appended, typed, posted, the total summed and the grid repainted
#include "records/entry_datasets.h"
#include "records/entry_totals.h"
#include "records/item_rules.h"
#include "vcl/data_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace est11000;

namespace {

est::Packet items(est::ClientDataSet &shape, int n) {
    est::Packet p;
    for (const est::FieldSpec &f : shape.fieldSpecs())
        if (!f.calculated)
            p.fields << est::PacketField{f.name, f.kind, f.size};
    for (int i = 0; i < n; ++i) {
        est::Row r;
        for (const est::PacketField &f : p.fields) {
            if (f.name == QLatin1String("CDARVPROD"))
                r << QStringLiteral("01%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
            else if (f.name == QLatin1String("NRSEQUITEM"))
                r << itemSeqText(i + 1);
            else if (f.name == QLatin1String("VRTOTLANCTO") || f.name == QLatin1String("QTTOTLANCTO"))
                r << double(1 + i % 7);
            else
                r << QVariant();
        }
        p.rows << r;
    }
    return p;
}

// Median time in microseconds of adding one item and summing, repeated.
double addItem(int n) {
    EntryDataSets data;
    data.cdsItensEst.setData(items(data.cdsItensEst, n));
    // The last confirmation's refusals: the error flag of every row drawn asks them.
    est::Packet errors;
    errors.fields = {{QStringLiteral("CDERRO"), est::FieldKind::String, 20},
                     {QStringLiteral("CDOBJETO"), est::FieldKind::String, 20},
                     {QStringLiteral("CDOBJETO2"), est::FieldKind::String, 20}};
    for (int i = 0; i < 20; ++i)
        errors.rows << est::Row{QStringLiteral("EST_SALDO"), QStringLiteral("01%1").arg(i * 3, 4, 10, QLatin1Char('0')),
                                QString()};
    data.cdsErrosLanc.setData(errors);
    est::DataGrid grid;
    grid.setDataSource(&data.dtsItemsEst);
    grid.resize(800, 400);
    grid.show();
    QApplication::processEvents();
    std::vector<double> times;
    double sink = 0;
    for (int rep = 0; rep < 31; ++rep) {
        QElapsedTimer t;
        t.start();
        data.cdsItensEst.append();
        data.cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).setAsString(QStringLiteral("010101"));
        data.cdsItensEst.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(2);
        data.cdsItensEst.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(52);
        data.cdsItensEst.fieldByName(QStringLiteral("NRSEQUITEM")).setAsString(itemSeqText(n + rep + 1));
        data.cdsItensEst.post();
        sink += itemsTotal(data.cdsItensEst);
        grid.repaint();
        times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    if (sink < 0)
        std::puts("");
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double small = addItem(10);
    const double large = addItem(5000);
    std::printf("BENCH items_add_5001 %.1f us baseline %.1f ratio %.2f\n", large, small, large / small);
    return 0;
}
