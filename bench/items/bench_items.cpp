// Adding one item to an entry and recomputing the items' total, on the item
// dataset of the screen with its calculated error flag over an error list,
// shown in the item grid. What does not grow with the entry (the server's
// product checks) is left out. Each add is timed to the end of a frame
// rendered into an image of the grid's size.
//   items_add_5001    one row appended, typed, posted, the total summed and a
//                     frame, on a 5,000-item entry; the baseline is the same
//                     row appended to a QStandardItemModel of the same 5,000
//                     rows and columns shown in a QTableView of the same size,
//                     the total summed over the model, and a frame
//   items_add_growth  the same add on a 5,000-item entry against a 10-item
//                     entry: near 1 means the add does not grow with the entry
#include "../bench_report.h"
#include "../cell_delegate.h"
#include "records/entry_datasets.h"
#include "records/entry_totals.h"
#include "records/item_rules.h"
#include "vcl/data_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>
#include <memory>
#include <vector>

using namespace est11000;

namespace {

constexpr int addsPerRun = 9;

// An item as the operator would type it: product, name, unit, quantity with
// three decimals, unit value with cents, lot.
struct Item {
    QString tree, name, unit, lot;
    double quantity, unitValue;
    double total() const { return quantity * unitValue; }
};

Item itemAt(int i) {
    static const char *const goods[] = {"Parafuso sextavado inox", "Arruela de pressão", "Óleo lubrificante",
                                        "Luva de proteção térmica", "Cabo flexível 2,5 mm²", "Tinta acrílica",
                                        "Fita isolante", "Conexão em PVC", "Válvula de retenção", "Açúcar refinado"};
    static const char *const units[] = {"UN", "CX", "KG", "LT", "MT"};
    return {QStringLiteral("01%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
            QStringLiteral("%1 nº %2").arg(QString::fromUtf8(goods[i % 10])).arg(i + 1),
            QString::fromLatin1(units[i % 5]),
            QStringLiteral("L%1-%2").arg(2026).arg(i, 5, 10, QLatin1Char('0')),
            double(1 + (i * 37) % 500) + double((i * 13) % 1000) / 1000.0,
            double(100 + (i * 7919) % 99900) / 100.0};
}

est::Packet items(est::ClientDataSet &shape, int n) {
    est::Packet p;
    for (const est::FieldSpec &f : shape.fieldSpecs())
        if (!f.calculated)
            p.fields << est::PacketField{f.name, f.kind, f.size};
    for (int i = 0; i < n; ++i) {
        const Item it = itemAt(i);
        est::Row r;
        for (const est::PacketField &f : p.fields) {
            const QString &name = f.name;
            if (name == QLatin1String("CDARVPROD"))
                r << it.tree;
            else if (name == QLatin1String("NMPRODUTO"))
                r << it.name;
            else if (name == QLatin1String("SGUNIDADE"))
                r << it.unit;
            else if (name == QLatin1String("NRSEQUITEM"))
                r << itemSeqText(i + 1);
            else if (name == QLatin1String("QTTOTLANCTO"))
                r << it.quantity;
            else if (name == QLatin1String("VRUNILANCTO"))
                r << it.unitValue;
            else if (name == QLatin1String("VRTOTLANCTO"))
                r << it.total();
            else if (name == QLatin1String("NRLOTEESTQ"))
                r << it.lot;
            else
                r << QVariant();
        }
        p.rows << r;
    }
    return p;
}

void showAt(QWidget &w) {
    w.resize(800, 400);
    w.show();
    QApplication::processEvents();
}

// The screen's stack: item dataset, error list, item grid.
struct ScreenItems {
    EntryDataSets data;
    est::DataGrid grid;
    QImage frame;
    int added = 0;
    int base;
    double sink = 0;

    explicit ScreenItems(int n) : base(n) {
        data.cdsItensEst.setData(items(data.cdsItensEst, n));
        // The last confirmation's refusals: the error flag of every row drawn asks them.
        est::Packet errors;
        errors.fields = {{QStringLiteral("CDERRO"), est::FieldKind::String, 20},
                         {QStringLiteral("CDOBJETO"), est::FieldKind::String, 20},
                         {QStringLiteral("CDOBJETO2"), est::FieldKind::String, 20}};
        for (int i = 0; i < 20; ++i)
            errors.rows << est::Row{QStringLiteral("EST_SALDO"),
                                    QStringLiteral("01%1").arg(i * 3, 4, 10, QLatin1Char('0')), QString()};
        data.cdsErrosLanc.setData(errors);
        grid.setDataSource(&data.dtsItemsEst);
        showAt(grid);
        frame = QImage(grid.size(), QImage::Format_ARGB32_Premultiplied);
    }
    double add() {
        const Item it = itemAt(base + added);
        est::ClientDataSet &ds = data.cdsItensEst;
        QElapsedTimer t;
        t.start();
        ds.append();
        ds.fieldByName(QStringLiteral("CDARVPROD")).setAsString(it.tree);
        ds.fieldByName(QStringLiteral("NMPRODUTO")).setAsString(it.name);
        ds.fieldByName(QStringLiteral("SGUNIDADE")).setAsString(it.unit);
        ds.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(it.quantity);
        ds.fieldByName(QStringLiteral("VRUNILANCTO")).setAsFloat(it.unitValue);
        ds.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(it.total());
        ds.fieldByName(QStringLiteral("NRLOTEESTQ")).setAsString(it.lot);
        ds.fieldByName(QStringLiteral("NRSEQUITEM")).setAsString(itemSeqText(base + ++added));
        ds.post();
        sink += itemsTotal(ds);
        grid.render(&frame);
        return double(t.nsecsElapsed()) / 1000.0;
    }
};

// An amount as the item grid shows it ("#####0.000"), the value kept beside it.
QStandardItem *standardItem(const QVariant &v) {
    static const QLocale ptBr = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    auto *item = new QStandardItem;
    if (v.typeId() == QMetaType::Double) {
        item->setData(ptBr.toString(v.toDouble(), 'f', 3), Qt::DisplayRole);
        item->setData(v, Qt::UserRole);
        item->setData(QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    } else if (!v.isNull()) {
        item->setData(v, Qt::DisplayRole);
        item->setData(QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    return item;
}

// The baseline's stack: the same rows and columns in a QStandardItemModel,
// the screen's hidden fields hidden, in a QTableView whose cells are painted
// as the grid paints them.
struct StandardItems {
    QStandardItemModel model;
    QTableView view;
    QImage frame;
    int added = 0;
    int base;
    int totalCol = -1, statusCol = -1;
    double sink = 0;
    QList<est::FieldSpec> specs;

    explicit StandardItems(int n) : base(n) {
        EntryDataSets shape;
        specs = shape.cdsItensEst.fieldSpecs();
        const est::Packet p = items(shape.cdsItensEst, n);
        std::vector<int> columnOf;
        QStringList titles;
        for (const est::FieldSpec &f : specs) {
            if (f.name == QLatin1String("VRTOTLANCTO"))
                totalCol = int(titles.size());
            if (f.name == QLatin1String("IDSTATUS"))
                statusCol = int(titles.size());
            titles << (f.label.isEmpty() ? f.name : f.label);
        }
        model.setColumnCount(int(titles.size()));
        model.setHorizontalHeaderLabels(titles);
        for (const est::Row &r : p.rows) {
            QList<QStandardItem *> row;
            int c = 0;
            for (const est::FieldSpec &f : specs)
                row << standardItem(f.calculated ? QVariant() : r[c++]);
            model.appendRow(row);
        }
        view.setModel(&model);
        view.setItemDelegate(new bench::CellDelegate(&view));
        view.setWordWrap(false);
        for (int c = 0; c < int(specs.size()); ++c)
            view.setColumnHidden(c, !specs[c].visible);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
        showAt(view);
        frame = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
    }
    double add() {
        const Item it = itemAt(base + added);
        QElapsedTimer t;
        t.start();
        QList<QStandardItem *> row;
        for (const est::FieldSpec &f : specs) {
            const QString &name = f.name;
            QVariant v;
            if (name == QLatin1String("CDARVPROD"))
                v = it.tree;
            else if (name == QLatin1String("NMPRODUTO"))
                v = it.name;
            else if (name == QLatin1String("SGUNIDADE"))
                v = it.unit;
            else if (name == QLatin1String("QTTOTLANCTO"))
                v = it.quantity;
            else if (name == QLatin1String("VRUNILANCTO"))
                v = it.unitValue;
            else if (name == QLatin1String("VRTOTLANCTO"))
                v = it.total();
            else if (name == QLatin1String("NRLOTEESTQ"))
                v = it.lot;
            else if (name == QLatin1String("NRSEQUITEM"))
                v = itemSeqText(base + ++added);
            row << standardItem(v);
        }
        model.appendRow(row);
        view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
        double total = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.item(r, statusCol)->data(Qt::DisplayRole).toString() != QLatin1String("D"))
                total += model.item(r, totalCol)->data(Qt::UserRole).toDouble();
        sink += total;
        view.render(&frame);
        return double(t.nsecsElapsed()) / 1000.0;
    }
};

template <class Stack>
double run(Stack &s) {
    double total = 0;
    for (int i = 0; i < addsPerRun; ++i)
        total += s.add();
    return total / addsPerRun;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = bench::repeats(7);
    ScreenItems large(5000), small(10);
    StandardItems standard(5000);
    // One add on each first: caches, fonts and the first layout.
    large.add();
    small.add();
    standard.add();
    // The three take turns, each run starting with another one.
    bench::Comparison c;
    bench::Samples smallRuns;
    for (int i = 0; i < repeats; ++i) {
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0: c.measured.add(run(large)); break;
            case 1: c.baseline.add(run(standard)); break;
            default: smallRuns.add(run(small)); break;
            }
        }
    }
    bench::report("items_add_5001", "us", c,
                  "the same add on a QStandardItemModel of the same rows in a QTableView, total summed over it");
    bench::reportScaling("items_add_growth", "us", c.measured, smallRuns,
                         "growth: the same add on a 10-item entry as baseline");
    if (large.sink < 0 || small.sink < 0 || standard.sink < 0)
        std::puts("");
    return 0;
}
