/*
 * Column settings and the list that owns the columns. A setter stores its value and calls
 * changed(), which passes true to the owning grid when the field, visibility or width is affected
 * and false when only the look or behaviour of the column is; a column outside a grid tells
 * nobody. The list is either default, built from the dataset's visible fields, or customized,
 * which add() and remove() switch on and clear() switches off. Fields are looked up by name on
 * each use and not cached, so a column holds no pointer that a changed dataset could leave behind.
 */
#include "vcl/data_grid_column.h"

#include "data/client_dataset.h"
#include "vcl/data_grid.h"

namespace est {

// m_grid is left out on purpose and keeps its nullptr default. A new setting has to be added both
// here and in operator=.
GridColumn::GridColumn(const GridColumn &other)
    : m_fieldName(other.m_fieldName), m_titleCaption(other.m_titleCaption),
      m_titleAlignment(other.m_titleAlignment), m_alignment(other.m_alignment),
      m_alignmentSet(other.m_alignmentSet), m_readOnly(other.m_readOnly), m_buttonStyle(other.m_buttonStyle),
      m_visible(other.m_visible), m_width(other.m_width) {}

// m_grid is not touched, so the target stays in its own grid. The members are written directly
// instead of through the setters, which gives the grid one notification for the whole set.
GridColumn &GridColumn::operator=(const GridColumn &other) {
    if (this == &other)
        return *this;
    m_fieldName = other.m_fieldName;
    m_titleCaption = other.m_titleCaption;
    m_titleAlignment = other.m_titleAlignment;
    m_alignment = other.m_alignment;
    m_alignmentSet = other.m_alignmentSet;
    m_readOnly = other.m_readOnly;
    m_buttonStyle = other.m_buttonStyle;
    m_visible = other.m_visible;
    m_width = other.m_width;
    changed(true);
    return *this;
}

void GridColumn::setFieldName(const QString &name) {
    m_fieldName = name;
    changed(true);
}

QString GridColumn::titleCaption() const {
    if (!m_titleCaption.isEmpty())
        return m_titleCaption;
    if (Field *f = field())
        return f->displayLabel();
    return m_fieldName;
}

void GridColumn::setTitleCaption(const QString &caption) {
    m_titleCaption = caption;
    changed(false);
}

void GridColumn::setTitleAlignment(Qt::Alignment a) {
    m_titleAlignment = a;
    changed(false);
}

Qt::Alignment GridColumn::alignment() const {
    // The flag tells an explicit alignment from none. Once set, only assigning from a column
    // without one brings back the automatic choice.
    if (m_alignmentSet)
        return m_alignment;
    if (Field *f = field()) {
        if (f->kind() == FieldKind::Integer || f->kind() == FieldKind::Float)
            return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void GridColumn::setAlignment(Qt::Alignment a) {
    m_alignment = a;
    m_alignmentSet = true;
    changed(false);
}

void GridColumn::setReadOnly(bool on) {
    m_readOnly = on;
    changed(false);
}

void GridColumn::setButtonStyle(ColumnButtonStyle style) {
    m_buttonStyle = style;
    changed(false);
}

void GridColumn::setVisible(bool on) {
    m_visible = on;
    changed(true);
}

void GridColumn::setWidth(int pixels) {
    m_width = pixels;
    changed(true);
}

// Compares addresses, not field names, so two columns on the same field still get their own index.
int GridColumn::index() const {
    if (!m_grid)
        return -1;
    const GridColumns &cols = m_grid->columns();
    for (int i = 0; i < cols.count(); ++i)
        if (&cols[i] == this)
            return i;
    return -1;
}

Field *GridColumn::field() const {
    if (!m_grid || m_fieldName.isEmpty())
        return nullptr;
    ClientDataSet *ds = m_grid->dataSet();
    return ds ? ds->findField(m_fieldName) : nullptr;
}

void GridColumn::changed(bool layout) {
    if (m_grid)
        m_grid->columnsChanged(layout);
}

GridColumn &GridColumns::add() {
    // The first add() drops the default columns: with five of them showing, the count goes to 1,
    // then 2 on the next call. References to default columns end here.
    if (!m_customized) {
        m_items.clear();
        m_customized = true;
    }
    auto c = std::make_unique<GridColumn>();
    c->m_grid = m_grid;
    m_items.push_back(std::move(c));
    m_grid->columnsChanged(true);
    return *m_items.back();
}

GridColumn &GridColumns::add(const GridColumn &settings) {
    GridColumn &c = add();
    // The new column already belongs to the grid, so this assignment notifies it a second time,
    // now with the settings filled in.
    c = settings;
    return c;
}

void GridColumns::remove(int i) {
    if (i < 0 || i >= count())
        return;
    // Removing a default column turns the rest into a custom list; otherwise the next rebuild
    // would bring it back. An index out of range changes nothing, not even this flag.
    m_customized = true;
    m_items.erase(m_items.begin() + i);
    m_grid->columnsChanged(true);
}

void GridColumns::clear() {
    m_items.clear();
    // Must come before rebuildDefault(), which returns at once for a customized list.
    m_customized = false;
    rebuildDefault();
    m_grid->columnsChanged(true);
}

int GridColumns::indexOf(const QString &fieldName) const {
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)]->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridColumns::rebuildDefault() {
    if (m_customized)
        return;
    m_items.clear();
    ClientDataSet *ds = m_grid->dataSet();
    if (!ds)
        return;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const Field &f = ds->field(i);
        // Hidden fields are skipped, so a column index is not a field index: with the second of
        // three fields hidden, the third field becomes column 1.
        if (!f.isVisible())
            continue;
        auto c = std::make_unique<GridColumn>();
        c->m_fieldName = f.fieldName();
        c->m_grid = m_grid;
        m_items.push_back(std::move(c));
    }
}

} // namespace est
