/*
 * Shows a dataset in a read-only grid with an incremental search box, as a base for picking one
 * row and for marking several. Typing in the box or the list leads to search(), which moves the
 * dataset's current row. The multi-selection keeps its marks as a set of keys apart from the
 * dataset and turns them into an ordered list on request. Confirming goes through accept(), which
 * obeys the OK button, so enabling that button is how each dialog states whether its choice is
 * valid.
 */
#include "suite/search_pick_dialog.h"

#include "data/client_dataset.h"
#include "suite/search.h"
#include "vcl/data_grid.h"
#include "vcl/event_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace est {

SearchListDialog::SearchListDialog(DataSource *source, const QString &title, const QString &subtitle,
                                   bool markColumn, bool searchAllColumns, QWidget *parent)
    : QDialog(parent), m_source(source), m_markColumn(markColumn) {
    setWindowTitle(title);
    auto *top = new QVBoxLayout(this);
    if (!subtitle.isEmpty())
        top->addWidget(new QLabel(subtitle, this));

    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Procurar:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchBox"));
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    top->addLayout(searchRow);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("list"));
    m_grid->setReadOnly(true);
    m_grid->setOptions(DataGrid::Titles | DataGrid::ColLines | DataGrid::RowLines | DataGrid::RowSelect |
                       DataGrid::AlwaysShowSelection);
    m_grid->setDataSource(source);
    ClientDataSet *ds = dataSet();
    // The mark column comes first and has no field, so the data columns shift by one and title
    // clicks are corrected with firstDataColumn().
    if (markColumn) {
        GridColumn &mark = m_grid->columns().add();
        mark.setTitleCaption(QString());
        mark.setWidth(24);
    }
    if (ds) {
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const Field &f = ds->field(i);
            if (!f.isVisible())
                continue;
            m_grid->columns().add().setFieldName(f.fieldName());
            // The position in this list is the data column's and the value is the field's index:
            // if field 1 of three is hidden, it holds 0 and 2.
            m_fieldOfColumn << i;
        }
    }
    top->addWidget(m_grid, 1);

    if (!searchAllColumns) {
        m_columnBox = new QComboBox(this);
        m_columnBox->setObjectName(QStringLiteral("searchColumn"));
        // The list is empty when there is no dataset, so ds is not touched in that case.
        for (int f : m_fieldOfColumn)
            m_columnBox->addItem(ds->field(f).displayLabel());
        searchRow->addWidget(new QLabel(QStringLiteral("em"), this));
        searchRow->addWidget(m_columnBox);
        // Connected after the items are added, as filling an empty box changes its current index
        // and would start a search during construction.
        connect(m_columnBox, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { search(); }); });
        m_grid->OnTitleClick = [this](GridColumn &c) {
            const int i = c.index() - firstDataColumn();
            if (i >= 0 && i < m_columnBox->count())
                m_columnBox->setCurrentIndex(i);
        };
    }

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    m_buttons->addWidget(m_ok);
    m_buttons->addWidget(cancel);
    top->addLayout(m_buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_search, &QLineEdit::textEdited, this, [this] { guarded([this] { search(); }); });
    m_search->installEventFilter(this);
    m_grid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            key = 0;
            reject();
        }
    };
    m_grid->OnKeyPress = [this](QChar &ch) {
        if (listChar(ch))
            ch = QChar();
    };
    // In a marking list a double click must not close the dialog; MultiPickDialog puts its own
    // handler here.
    m_grid->OnDblClick = [this] {
        if (!m_markColumn)
            accept();
    };
    resize(640, 420);
    m_search->setFocus();
}

// Enter and a double click in the list call this directly, so a disabled OK button alone would not
// stop them.
void SearchListDialog::accept() {
    if (m_ok->isEnabled())
        QDialog::accept();
}

ClientDataSet *SearchListDialog::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

QList<int> SearchListDialog::searchFields() const {
    if (!m_columnBox)
        return m_fieldOfColumn;
    const int i = m_columnBox->currentIndex();
    return i >= 0 && i < m_fieldOfColumn.size() ? QList<int>{m_fieldOfColumn[i]} : QList<int>{};
}

void SearchListDialog::search() {
    ClientDataSet *ds = dataSet();
    if (!ds)
        return;
    // Starts at the first row on each change, so a longer text narrows from the top instead of
    // moving on from the last hit. With no hit the current row stays.
    const int row = findRow(*ds, searchFields(), m_search->text(), 0);
    if (row >= 0 && row != ds->recNo())
        ds->setRecNo(row);
}

bool SearchListDialog::listChar(QChar ch) {
    // 13 and 8 are the Enter and Backspace characters; neither is printable, so the isPrint()
    // branch would not take them.
    if (ch.unicode() == 13) {
        accept();
        return true;
    }
    if (ch.unicode() == 8) {
        m_search->setFocus();
        m_search->backspace();
        search();
        return true;
    }
    if (ch.isPrint()) {
        // Typing into the list goes on in the search box.
        m_search->setFocus();
        m_search->insert(QString(ch));
        search();
        return true;
    }
    return false;
}

bool SearchListDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The focus stays in the search box while these keys go to the grid; returning true keeps
        // the box from handling them too.
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Moving in the list while typing.
            QCoreApplication::sendEvent(m_grid, k);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

PickListDialog::PickListDialog(const PickRequest &request, QWidget *parent)
    : SearchListDialog(request.source, request.title, request.subtitle, false, request.searchAllColumns,
                       parent) {
    ClientDataSet *ds = dataSet();
    const bool empty = !ds || !ds->active() || ds->isEmpty();
    // With no rows there is nothing to pick, and the disabled button makes accept() refuse as
    // well.
    okButton()->setEnabled(!empty);
    if (empty)
        buttonRow()->insertWidget(0, new QLabel(QStringLiteral("Nenhum registro."), this));
    else if (!request.startAtCurrent)
        ds->first();
}

MultiPickDialog::MultiPickDialog(const MultiPickRequest &request, QWidget *parent)
    : SearchListDialog(request.source, request.title, request.subtitle, true, false, parent),
      m_required(request.required) {
    ClientDataSet *ds = dataSet();
    if (ds)
        if (Field *f = ds->findField(request.keyField))
            m_keyField = f->index();
    // A mark whose key matches no row stays in the set but is neither counted nor returned, as
    // markedKeys() goes by the rows.
    for (const QString &k : request.marked)
        m_marks.insert(k);

    auto *all = new QPushButton(QStringLiteral("&Marcar todos"), this);
    auto *none = new QPushButton(QStringLiteral("&Desmarcar todos"), this);
    m_count = new QLabel(this);
    all->setObjectName(QStringLiteral("markAll"));
    none->setObjectName(QStringLiteral("unmarkAll"));
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    buttonRow()->insertWidget(0, all);
    buttonRow()->insertWidget(1, none);
    buttonRow()->insertWidget(2, m_count);
    connect(all, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { markAll(false); });

    grid()->OnDrawColumnCell = [this](GridDrawCell &cell) {
        if (cell.dataCol != 0)
            return;
        QStyleOptionButton o;
        o.initFrom(grid());
        // The box shrinks in low rows: a height of 14 gives 12, a height of 30 gives 16.
        const int side = qMin(cell.rect.height() - 2, 16);
        o.rect = QRect(cell.rect.center().x() - side / 2, cell.rect.center().y() - side / 2, side, side);
        o.state = QStyle::State_Enabled | (isMarked(cell.row) ? QStyle::State_On : QStyle::State_Off);
        grid()->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, cell.canvas, grid());
    };
    grid()->OnCellClick = [this](GridColumn &c) {
        if (c.index() == 0 && dataSet())
            toggle(dataSet()->recNo());
    };
    grid()->OnDblClick = [this] {
        if (dataSet())
            toggle(dataSet()->recNo());
    };
    updateState();
}

QString MultiPickDialog::keyAt(int row) const {
    ClientDataSet *ds = dataSet();
    return ds && m_keyField >= 0 ? ds->valueAt(row, m_keyField).toString() : QString();
}

bool MultiPickDialog::isMarked(int row) const { return m_marks.contains(keyAt(row)); }

void MultiPickDialog::toggle(int row) {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || row < 0 || row >= ds->recordCount())
        return;
    const QString k = keyAt(row);
    // remove() returns false when the key was not marked, and only then is it inserted. Rows with
    // the same key change together.
    if (!m_marks.remove(k))
        m_marks.insert(k);
    updateState();
}

void MultiPickDialog::markAll(bool on) {
    // Cleared in both cases, so marking all also drops opening marks that no row has.
    m_marks.clear();
    ClientDataSet *ds = dataSet();
    if (on && ds && ds->active())
        for (int row = 0; row < ds->recordCount(); ++row)
            m_marks.insert(keyAt(row));
    updateState();
}

QStringList MultiPickDialog::markedKeys() const {
    QStringList keys;
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return keys;
    QSet<QString> seen;
    // Walking the rows rather than the set gives the dataset's order, since a QSet has none. Rows
    // with keys 3, 1, 3 and marks 1, 3, 9 give 3, 1.
    for (int row = 0; row < ds->recordCount(); ++row) {
        const QString k = keyAt(row);
        if (m_marks.contains(k) && !seen.contains(k)) {
            seen.insert(k);
            keys << k;
        }
    }
    return keys;
}

// Has to follow each change of the marks. It counts distinct keys, so two marked rows with one key
// show as 1, and zero disables OK when a mark is required. The repaint is requested here because
// the marks are not part of the dataset.
void MultiPickDialog::updateState() {
    const int n = int(markedKeys().size());
    m_count->setText(QStringLiteral("%1 selecionado(s)").arg(n));
    okButton()->setEnabled(!m_required || n > 0);
    grid()->viewport()->update();
}

bool MultiPickDialog::listChar(QChar ch) {
    // Space marks the current row, so from the list it does not reach the search text; typed in
    // the search box it is an ordinary character.
    if (ch == QLatin1Char(' ')) {
        if (dataSet())
            toggle(dataSet()->recNo());
        return true;
    }
    return SearchListDialog::listChar(ch);
}

} // namespace est
