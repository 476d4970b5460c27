/*
 * Puts a small in-memory item list behind a DataGrid and drives it as an operator would, with keys
 * and mouse clicks. GridWindow defines the fields, creates and fills the dataset, and only then
 * connects the grid through a DataSource. Call show() and check its result before sending keys,
 * because they go to whichever widget has the focus. Results are read back from the open editor or
 * straight from the dataset.
 */
#pragma once
// A small item list shaped like the entry items, and a window that holds a
// grid over it between two edits, so that the focus can leave the grid.
#include "data/client_dataset.h"
#include "support/captured_errors.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_editor.h"
#include "vcl/event_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace gridtest {

using namespace est;

// An empty status stands for a field that is left unset.
struct Item {
    QString code;
    QString name;
    double quantity;
    QString status;
};

inline QList<Item> someItems() {
    return {{QStringLiteral("001"), QStringLiteral("Parafuso"), 10, QString()},
            {QStringLiteral("002"), QStringLiteral("Porca"), 5, QStringLiteral("D")},
            {QStringLiteral("003"), QStringLiteral("Arruela"), 2, QString()}};
}

inline FieldSpec spec(const char *name, FieldKind kind, int size, const QString &label) {
    FieldSpec f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.size = size;
    f.label = label;
    return f;
}

inline void defineItems(ClientDataSet &ds) {
    // The limits and the display format belong to the field and not to the grid column, so they
    // come with the dataset: 0 to 1000, shown with three decimals.
    FieldSpec quantity = spec("QTTOTLANCTO", FieldKind::Float, 0, QStringLiteral("Quantidade"));
    quantity.displayFormat = QStringLiteral("#####0.000");
    quantity.minValue = 0.0;
    quantity.maxValue = 1000.0;
    ds.addFields({spec("CDARVPROD", FieldKind::String, 20, QStringLiteral("Código")),
                  spec("NMPRODUTO", FieldKind::String, 50, QStringLiteral("Nome")), quantity,
                  spec("IDSTATUS", FieldKind::String, 1, QStringLiteral("Status")),
                  spec("EstoqueOk", FieldKind::Boolean, 0, QStringLiteral("OK"))});
}

inline void fill(ClientDataSet &ds, const QList<Item> &items) {
    for (const Item &it : items) {
        ds.append();
        ds.fieldByName(QStringLiteral("CDARVPROD")).setAsString(it.code);
        ds.fieldByName(QStringLiteral("NMPRODUTO")).setAsString(it.name);
        ds.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(it.quantity);
        if (!it.status.isEmpty())
            ds.fieldByName(QStringLiteral("IDSTATUS")).setAsString(it.status);
        ds.post();
    }
    // Makes the filled rows the starting state, so the change log holds only what a test does
    // afterwards. The cursor then goes back to item 001.
    ds.mergeChangeLog();
    ds.first();
}

// before | grid | after; grid columns: code, name (read-only), quantity, status.
struct GridWindow {
    // Members are destroyed in reverse order: the window with its grid goes first, then the
    // source, then the dataset. Moving ds below the others would leave them pointing at a dataset
    // already gone.
    ClientDataSet ds{QStringLiteral("cdsItensEst")};
    DataSource source{&ds};
    QWidget window;
    QLineEdit *before;
    DataGrid *grid;
    QLineEdit *after;

    explicit GridWindow(const QList<Item> &items = someItems()) {
        defineItems(ds);
        ds.createDataSet();
        fill(ds, items);
        auto *lay = new QVBoxLayout(&window);
        // The widgets are created in the order Tab visits them, with the grid between the two
        // edits.
        before = new QLineEdit(&window);
        grid = new DataGrid(&window);
        after = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        after->setObjectName(QStringLiteral("after"));
        lay->addWidget(before);
        lay->addWidget(grid);
        lay->addWidget(after);
        grid->setDataSource(&source);
        for (const char *f : {"CDARVPROD", "NMPRODUTO", "QTTOTLANCTO", "IDSTATUS"})
            grid->columns().add().setFieldName(QString::fromLatin1(f));
        grid->columns()[1].setReadOnly(true);
        window.resize(900, 300);
    }

    bool show() {
        window.show();
        window.activateWindow();
        // Focus works only in an active window, so false here means that key tests cannot run.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        return inGrid();
    }

    bool inGrid() const {
        // Walks up through the parents, because an open editor holds the focus as a descendant of
        // the grid.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == grid)
                return true;
        return false;
    }

    // Keys go where the operator's keys go: to the focus widget (the grid or its editor).
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    }
    static void type(const QString &text) {
        // The focus is looked up again for each character, since the first may open the editor: of
        // "12", the 1 goes to the grid and the 2 to the editor.
        for (QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    QPoint cellCenter(int row, int col) const {
        // visualRect answers in viewport coordinates, which is why click targets the viewport and
        // not the grid. The cell must be scrolled into view.
        return grid->visualRect(grid->model()->index(row, col)).center();
    }
    void click(int row, int col) const {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(row, col));
    }
    // Empty both when no editor is open and when the open one has no text.
    QString editorText() const { return grid->editor() ? grid->editor()->text() : QString(); }
    double quantity(int row) const {
        return ds.valueAt(row, ds.fieldByName(QStringLiteral("QTTOTLANCTO")).index()).toDouble();
    }
};

} // namespace gridtest
