// The data grid over 100,000 rows shaped like the entry list, against the
// cheapest view Qt offers over the same rows: a QTableView on a model whose
// cell texts are already made. Both are shown at the same size and font;
// each figure is the time of the same operator action on each.
//   grid_open         binding the rows and painting the first page
//   grid_page_down    one Page Down (cursor move, and for the grid the dataset's scroll) and its repaint
//   grid_scroll_paint one jump of the scroll bar to another part of the list and its repaint
#include "data/client_dataset.h"
#include "vcl/data_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <cstdio>

using namespace est;

namespace {

constexpr int rows = 100000;

struct Col {
    const char *name;
    FieldKind kind;
    int size;
};
const Col cols[] = {{"CDFILIAL", FieldKind::String, 4},     {"NRLANCESTQ", FieldKind::String, 10},
                    {"DTLANCESTQ", FieldKind::DateTime, 0}, {"NRLANCTONF", FieldKind::String, 10},
                    {"NRINSJURNF", FieldKind::String, 20},  {"NMRAZSOCNF", FieldKind::String, 40},
                    {"VRTOTLANCTO", FieldKind::Float, 0},   {"IDSTATUS", FieldKind::String, 1}};

Packet entries() {
    Packet p;
    for (const Col &c : cols)
        p.fields << PacketField{QString::fromLatin1(c.name), c.kind, c.size};
    const QDateTime base(QDate(2026, 1, 2), QTime(0, 0));
    p.rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        p.rows << Row{QStringLiteral("0001"), QString::number(100000 + i), base.addDays(i % 365),
                      QString::number(500000 + i), QStringLiteral("11222333%1").arg(i % 1000000, 6, 10, QLatin1Char('0')),
                      QStringLiteral("Fornecedor de teste número %1").arg(i), 1234.5 + i, QStringLiteral("A")};
    return p;
}

// The baseline: every cell text made in advance.
class StringModel : public QAbstractTableModel {
public:
    explicit StringModel(const ClientDataSet &ds) {
        m_cols = ds.fieldCount();
        m_text.reserve(qsizetype(ds.recordCount()) * m_cols);
        for (int r = 0; r < ds.recordCount(); ++r)
            for (int c = 0; c < m_cols; ++c)
                m_text << ds.displayTextAt(r, c);
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_text.size() / m_cols); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex &i, int role) const override {
        return role == Qt::DisplayRole ? QVariant(m_text[qsizetype(i.row()) * m_cols + i.column()]) : QVariant();
    }

private:
    int m_cols = 0;
    QStringList m_text;
};

void prepare(QTableView &v) {
    v.resize(1000, 700);
    v.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v.verticalHeader()->setDefaultSectionSize(v.fontMetrics().height() + 6);
    v.show();
    (void)QTest::qWaitForWindowExposed(&v);
}

double openTime(QTableView &v, const std::function<void()> &bind) {
    QElapsedTimer t;
    t.start();
    bind();
    v.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

double pageDownTime(QTableView &v, int presses) {
    v.setFocus();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(&v, Qt::Key_PageDown);
        v.viewport()->repaint();
    }
    return double(t.nsecsElapsed()) / 1e6 / presses;
}

double scrollTime(QTableView &v, int jumps) {
    QRandomGenerator gen(7);
    QScrollBar *bar = v.verticalScrollBar();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < jumps; ++i) {
        bar->setValue(int(gen.bounded(bar->maximum() + 1)));
        v.viewport()->repaint();
    }
    return double(t.nsecsElapsed()) / 1e6 / jumps;
}

void print(const char *name, double value, double baseline) {
    std::printf("BENCH %s %.3f ms baseline %.3f ratio %.2f\n", name, value, baseline, value / baseline);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ClientDataSet ds(QStringLiteral("cdsRomaEntrada"));
    ds.setData(entries());
    DataSource source(&ds);

    QTableView plain;
    prepare(plain);
    StringModel *model = nullptr;
    const double plainOpen = openTime(plain, [&] {
        model = new StringModel(ds);
        plain.setModel(model);
    });
    DataGrid grid;
    grid.setReadOnly(true);
    prepare(grid);
    const double gridOpen = openTime(grid, [&] { grid.setDataSource(&source); });

    // Warm both up once, then measure.
    pageDownTime(plain, 20);
    pageDownTime(grid, 20);
    const double plainPage = pageDownTime(plain, 500);
    const double gridPage = pageDownTime(grid, 500);
    scrollTime(plain, 20);
    scrollTime(grid, 20);
    const double plainScroll = scrollTime(plain, 500);
    const double gridScroll = scrollTime(grid, 500);

    print("grid_open", gridOpen, plainOpen);
    print("grid_page_down", gridPage, plainPage);
    print("grid_scroll_paint", gridScroll, plainScroll);
    delete model;
    return 0;
}
