#pragma once
// The cell painting of the baselines' QTableViews: what the data grid's
// cells do (background, text inset by two pixels in the model's alignment,
// focus frame on the current cell of a focused view), with Qt's own grid
// lines, so a view and the grid compare the same painting work.
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace bench {

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const auto *view = static_cast<const QTableView *>(parent());
        const bool current = view->hasFocus() && index == view->currentIndex();
        const QPalette &pal = option.palette;
        const QColor bg = current ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        p->save();
        p->setClipRect(r);
        p->fillRect(r, bg);
        p->setPen(current ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p->drawText(r.adjusted(2, 0, -2, 0), index.data(Qt::TextAlignmentRole).toInt(),
                    index.data(Qt::DisplayRole).toString());
        p->restore();
        if (current) {
            QStyleOptionFocusRect o;
            o.initFrom(view);
            o.rect = r;
            o.backgroundColor = bg;
            o.state |= QStyle::State_KeyboardFocusChange;
            view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, p, view);
        }
    }
};

} // namespace bench
