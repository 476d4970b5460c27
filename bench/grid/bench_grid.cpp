// The data grid over 100,000 rows shaped like the entry list, against a
// QTableView over a model that keeps the same rows as typed columns and
// formats each cell when it is drawn (money with two decimals and the pt-BR
// thousands point, dates, times of day, texts), drawn by a delegate that does
// what the grid's cells do (background, text, focus frame) with Qt's own
// grid lines. Both views have the same size, font, column widths and
// alignments; every frame renders the whole view into an image of the same
// size. Each figure is the median of interleaved runs.
//   grid_open         binding the rows and rendering the first page
//   grid_page_down    one Page Down (the cursor moves a page, and for the grid the dataset scrolls) and a frame
//   grid_scroll_paint one jump of the scroll bar to another part of the list and a frame
#include "../bench_report.h"
#include "../cell_delegate.h"
#include "data/client_dataset.h"
#include "vcl/data_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vector>

using namespace est;

namespace {

constexpr int rows = 100000;

enum class Kind { Text, Stamp, Day, Money };

struct Col {
    const char *name;
    Kind kind;
    int size;
    const char *format;
};
const Col cols[] = {{"CDFILIAL", Kind::Text, 4, ""},        {"NRLANCESTQ", Kind::Text, 10, ""},
                    {"DTLANCESTQ", Kind::Stamp, 0, ""},     {"DTEMISSAO", Kind::Day, 0, "dd/mm/yyyy"},
                    {"NRNOTAFISC", Kind::Text, 20, ""},     {"NMRAZSOCNF", Kind::Text, 40, ""},
                    {"DSLANCESTQ", Kind::Text, 60, ""},     {"VRTOTLANCTO", Kind::Money, 0, "#,##0.00"},
                    {"IDSTATUS", Kind::Text, 1, ""}};
constexpr int colCount = int(std::size(cols));

FieldKind fieldKind(Kind k) {
    return k == Kind::Money ? FieldKind::Float : k == Kind::Text ? FieldKind::String : FieldKind::DateTime;
}

// Rows like a branch's year of entries: suppliers with accented names, a
// description of its own for every entry, times of day, amounts with cents.
Packet entries() {
    static const char *const trades[] = {"Distribuidora", "Comércio de", "Indústria de", "Atacadão de",
                                         "Cooperativa de", "Armazém de", "Importadora de", "Fábrica de"};
    static const char *const goods[] = {"Alimentos", "Laticínios", "Grãos", "Pescados", "Hortifrúti",
                                        "Embalagens", "Ferragens", "Bebidas", "Cosméticos", "Têxteis"};
    static const char *const places[] = {"São João", "Goiânia", "Maceió", "Ribeirão", "Criciúma",
                                         "Jundiaí", "Araçatuba", "Paraná", "Pará", "Itajaí", "Belém"};
    static const char *const forms[] = {"Ltda", "S.A.", "ME", "EIRELI"};
    static const char *const items[] = {"açúcar cristal", "café torrado e moído", "feijão carioca",
                                        "óleo de soja", "farinha de mandioca", "pão de queijo congelado",
                                        "sabão em pó", "papel higiênico", "água mineral", "filé de tilápia"};
    static const char *const units[] = {"fardos", "caixas", "sacos", "paletes", "unidades"};
    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    Packet p;
    for (const Col &c : cols)
        p.fields << PacketField{QString::fromLatin1(c.name), fieldKind(c.kind), c.size};
    QRandomGenerator gen(20261219);
    const QDate first(2025, 1, 2);
    p.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QDate day = first.addDays(i * 365 / rows);
        const QTime time(7 + int(gen.bounded(12)), int(gen.bounded(60)), int(gen.bounded(60)));
        const QString supplier = u(trades[gen.bounded(int(std::size(trades)))]) + QLatin1Char(' ') +
                                 u(goods[gen.bounded(int(std::size(goods)))]) + QLatin1Char(' ') +
                                 u(places[gen.bounded(int(std::size(places)))]) + QLatin1Char(' ') +
                                 u(forms[gen.bounded(int(std::size(forms)))]);
        const int nf = 100000 + int(gen.bounded(900000));
        const QString description = QStringLiteral("NF %1: %2 %3 de %4, lote %5")
                                        .arg(nf)
                                        .arg(1 + gen.bounded(400))
                                        .arg(u(units[gen.bounded(int(std::size(units)))]))
                                        .arg(u(items[gen.bounded(int(std::size(items)))]))
                                        .arg(i);
        const double amount = double(1 + gen.bounded(250000000)) / 100.0;
        p.rows << Row{QStringLiteral("0001"),
                      QStringLiteral("%1").arg(1000000 + i, 10, 10, QLatin1Char('0')),
                      QDateTime(day, time),
                      QDateTime(day.addDays(-int(gen.bounded(6))), QTime(0, 0)),
                      QString::number(nf),
                      supplier,
                      description,
                      amount,
                      gen.bounded(20) == 0 ? QStringLiteral("B") : QStringLiteral("A")};
    }
    return p;
}

// The baseline's rows: one typed vector per column, made once, as the
// dataset holds its rows before the grid is bound.
struct TypedColumns {
    std::vector<std::vector<QString>> text;
    std::vector<std::vector<QDateTime>> time;
    std::vector<std::vector<double>> money;
    int rows = 0;

    explicit TypedColumns(const Packet &p) : text(colCount), time(colCount), money(colCount), rows(int(p.rows.size())) {
        for (int c = 0; c < colCount; ++c) {
            for (const Row &r : p.rows) {
                const QVariant &v = r[c];
                switch (cols[c].kind) {
                case Kind::Text: text[c].push_back(v.toString()); break;
                case Kind::Stamp:
                case Kind::Day: time[c].push_back(v.toDateTime()); break;
                case Kind::Money: money[c].push_back(v.toDouble()); break;
                }
            }
        }
    }
};

// A model over the typed columns that formats each cell when the view asks.
class TypedModel : public QAbstractTableModel {
public:
    TypedModel(const TypedColumns &data, const std::vector<Qt::Alignment> &align)
        : m_data(data), m_rows(data.rows), m_align(align) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : colCount; }
    QVariant data(const QModelIndex &i, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_align[size_t(i.column())]);
        if (role != Qt::DisplayRole)
            return {};
        return text(i.row(), i.column());
    }
    QString text(int row, int c) const {
        switch (cols[c].kind) {
        case Kind::Text: return m_data.text[c][size_t(row)];
        case Kind::Stamp: {
            const QDateTime &d = m_data.time[c][size_t(row)];
            return d.toString(d.time() == QTime(0, 0) ? u"dd/MM/yyyy" : u"dd/MM/yyyy hh:mm:ss");
        }
        case Kind::Day: return m_data.time[c][size_t(row)].date().toString(u"dd/MM/yyyy");
        case Kind::Money: return m_locale.toString(m_data.money[c][size_t(row)], 'f', 2);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return QString::fromLatin1(cols[section].name);
        // The row indicator the grid shows: a mark on the current row only.
        return m_current && section == *m_current ? QString(QChar(0x25B6)) : QString();
    }
    void trackCurrent(const int *row) { m_current = row; }

private:
    const TypedColumns &m_data;
    int m_rows = 0;
    std::vector<Qt::Alignment> m_align;
    QLocale m_locale{QLocale::Portuguese, QLocale::Brazil};
    const int *m_current = nullptr;
};

// Page Down moves by the rows the grid's Page Down moves (the full rows
// shown but one), so both scroll the same rows.
class PlainView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action != MovePageDown || !model())
            return QTableView::moveCursor(action, modifiers);
        const int page = qMax(1, viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()) - 1);
        return model()->index(qMin(currentIndex().row() + page, model()->rowCount() - 1), currentIndex().column());
    }
};

struct Views {
    QWidget window;
    DataGrid grid{&window};
    PlainView plain{&window};
    ClientDataSet ds{QStringLiteral("cdsRomaEntrada")};
    DataSource source{&ds};
    Packet packet;
    std::unique_ptr<TypedColumns> typed;
    std::vector<Qt::Alignment> align;
    std::vector<int> widths;
    std::unique_ptr<TypedModel> model;
    int plainCurrent = -1;
    QImage frame;

    Views() {
        packet = entries();
        for (const Col &c : cols) {
            FieldSpec s;
            s.name = QString::fromLatin1(c.name);
            s.kind = fieldKind(c.kind);
            s.size = c.size;
            s.displayFormat = QString::fromLatin1(c.format);
            ds.addField(s);
        }
        ds.setData(packet);
        typed = std::make_unique<TypedColumns>(packet);
        window.resize(2020, 720);
        for (QTableView *v : {static_cast<QTableView *>(&grid), static_cast<QTableView *>(&plain)}) {
            v->resize(1000, 700);
            v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
            v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
            v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        plain.move(1010, 0);
        grid.setReadOnly(true);
        grid.setDataSource(&source);
        for (int c = 0; c < colCount; ++c) {
            align.push_back(grid.columns()[c].alignment());
            widths.push_back(grid.horizontalHeader()->sectionSize(c));
        }
        // The row indicator's width follows its texts; fixed on both, so the
        // two show the same number of rows whatever the current row is.
        for (QTableView *v : {static_cast<QTableView *>(&grid), static_cast<QTableView *>(&plain)})
            v->verticalHeader()->setFixedWidth(grid.verticalHeader()->sizeHint().width());
        plain.setItemDelegate(new bench::CellDelegate(&plain));
        plain.setWordWrap(false);
        plain.setShowGrid(true);
        plain.setCornerButtonEnabled(false);
        plain.horizontalHeader()->setHighlightSections(false);
        plain.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        plain.setSelectionMode(QAbstractItemView::NoSelection);
        plain.setEditTriggers(QAbstractItemView::NoEditTriggers);
        bindPlain();
        window.show();
        (void)QTest::qWaitForWindowActive(&window);
        frame = QImage(grid.size(), QImage::Format_ARGB32_Premultiplied);
        checkSameTexts();
    }

    void bindPlain() {
        model = std::make_unique<TypedModel>(*typed, align);
        model->trackCurrent(&plainCurrent);
        plain.setModel(model.get());
        for (int c = 0; c < colCount; ++c)
            plain.horizontalHeader()->resizeSection(c, widths[size_t(c)]);
        QObject::connect(plain.selectionModel(), &QItemSelectionModel::currentRowChanged, &plain,
                         [this](const QModelIndex &i) { plainCurrent = i.row(); });
    }

    // The baseline draws what the grid draws, or the comparison means nothing.
    void checkSameTexts() const {
        QRandomGenerator gen(3);
        for (int n = 0; n < 2000; ++n) {
            const int r = int(gen.bounded(rows));
            for (int c = 0; c < colCount; ++c)
                if (ds.displayTextAt(r, c) != model->text(r, c))
                    qFatal("row %d column %s: grid shows \"%s\", baseline \"%s\"", r, cols[c].name,
                           qPrintable(ds.displayTextAt(r, c)), qPrintable(model->text(r, c)));
        }
        if (grid.verticalScrollBar()->maximum() != plain.verticalScrollBar()->maximum())
            qFatal("scroll ranges differ: %d and %d", grid.verticalScrollBar()->maximum(),
                   plain.verticalScrollBar()->maximum());
    }

    void render(QTableView &v) { v.render(&frame); }
};

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = bench::repeats(7);
    Views w;

    // Binding: the grid to its data source, the view to a new model over
    // the typed columns; then the first frame. Five binds a run.
    const auto gridOpen = [&] {
        double total = 0;
        for (int i = 0; i < 5; ++i) {
            w.grid.setDataSource(nullptr);
            QElapsedTimer t;
            t.start();
            w.grid.setDataSource(&w.source);
            w.render(w.grid);
            total += ms(t);
        }
        return total / 5;
    };
    const auto plainOpen = [&] {
        double total = 0;
        for (int i = 0; i < 5; ++i) {
            w.plain.setModel(nullptr);
            w.model.reset();
            QElapsedTimer t;
            t.start();
            w.bindPlain();
            w.render(w.plain);
            total += ms(t);
        }
        return total / 5;
    };

    // Fifty Page Downs from the top, a frame after each; both must end
    // on the same row.
    constexpr int presses = 50;
    int gridRow = 0, plainRow = 0;
    const auto gridPage = [&] {
        w.grid.setFocus();
        w.ds.first();
        w.render(w.grid);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(&w.grid, Qt::Key_PageDown);
            w.render(w.grid);
        }
        gridRow = w.ds.recNo();
        return ms(t) / presses;
    };
    const auto plainPage = [&] {
        w.plain.setFocus();
        w.plain.setCurrentIndex(w.model->index(0, 0));
        w.plain.scrollToTop();
        w.render(w.plain);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(&w.plain, Qt::Key_PageDown);
            w.render(w.plain);
        }
        plainRow = w.plain.currentIndex().row();
        return ms(t) / presses;
    };

    // Fifty jumps of the scroll bar to the same rows on both, a frame after each.
    constexpr int jumps = 50;
    const auto scroll = [&](QTableView &v, std::vector<int> &tops) {
        QRandomGenerator gen(7);
        QScrollBar *bar = v.verticalScrollBar();
        tops.clear();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < jumps; ++i) {
            bar->setValue(int(gen.bounded(bar->maximum() + 1)));
            w.render(v);
            tops.push_back(v.rowAt(0));
        }
        return ms(t) / jumps;
    };
    std::vector<int> gridTops, plainTops;

    const bench::Comparison open = bench::interleave(repeats, gridOpen, plainOpen);
    const bench::Comparison page = bench::interleave(repeats, gridPage, plainPage);
    if (gridRow != plainRow)
        std::fprintf(stderr, "est-bench-grid: Page Down reached row %d on the grid, %d on the view\n", gridRow,
                     plainRow);
    const bench::Comparison jump = bench::interleave(
        repeats, [&] { return scroll(w.grid, gridTops); }, [&] { return scroll(w.plain, plainTops); });
    for (size_t i = 0; i < gridTops.size(); ++i)
        if (gridTops[i] != plainTops[i])
            qFatal("jump %zu showed row %d on the grid, %d on the view (scroll max %d, %d)", i, gridTops[i], plainTops[i], w.grid.verticalScrollBar()->maximum(), w.plain.verticalScrollBar()->maximum());

    const char *baseline = "QTableView over typed columns formatted on demand, same cell painting";
    bench::report("grid_open", "ms", open, baseline);
    bench::report("grid_page_down", "ms", page, baseline);
    bench::report("grid_scroll_paint", "ms", jump, baseline);
    return 0;
}
