/*
 * Connects Qt's change signals to the controls' optional handlers; each handler is tested when the
 * signal fires, so it can be set or replaced after construction.
 */
#include "vcl/choice_controls.h"

#include "vcl/event_guard.h"

#include <QAbstractItemView>

namespace est {

RadioButton::RadioButton(QWidget *parent) : ControlWidget<QRadioButton>(parent) {
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires, with false, on the button that loses its check; without this test,
        // choosing another button of a group would run both handlers.
        if (on && OnClick)
            guarded(OnClick);
    });
}

RadioButton::RadioButton(const QString &caption, QWidget *parent) : RadioButton(parent) { setText(caption); }

CheckBox::CheckBox(QWidget *parent) : ControlWidget<QCheckBox>(parent) {
    QObject::connect(this, &QCheckBox::toggled, this, [this](bool) {
        if (OnClick)
            guarded(OnClick);
    });
}

CheckBox::CheckBox(const QString &caption, QWidget *parent) : CheckBox(parent) { setText(caption); }

ComboBox::ComboBox(QWidget *parent) : ControlWidget<QComboBox>(parent) {
    // activated comes only from a user's choice, even of the item already shown;
    // currentIndexChanged would also fire for setItemIndex and setItems.
    QObject::connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange)
            guarded(OnChange);
    });
}

void ComboBox::setItems(const QStringList &items) {
    clear();
    addItems(items);
}

bool ComboBox::droppedDown() const { return view() && view()->isVisible(); }

ListBox::ListBox(QWidget *parent) : ControlWidget<QListWidget>(parent) {
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (OnClick)
            guarded(OnClick);
    });
    QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *) {
        if (OnDblClick)
            guarded(OnDblClick);
    });
}

void ListBox::setItems(const QStringList &items) {
    // Clearing a list that has a current row resets it, so OnClick can run here with itemIndex()
    // at -1.
    clear();
    addItems(items);
}

QStringList ListBox::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(item(i)->text());
    return out;
}

} // namespace est
