#pragma once
// Radio buttons, check boxes, combo boxes and list boxes.
//
// RadioButton::OnClick runs when it becomes checked, by the operator or by
// setChecked(true) from code, as the classic radio button does; checking an
// already checked button runs nothing.
#include "vcl/control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <functional>

namespace est {

class RadioButton : public ControlWidget<QRadioButton> {
public:
    explicit RadioButton(QWidget *parent = nullptr);
    explicit RadioButton(const QString &caption, QWidget *parent = nullptr);
    std::function<void()> OnClick;
};

class CheckBox : public ControlWidget<QCheckBox> {
public:
    explicit CheckBox(QWidget *parent = nullptr);
    explicit CheckBox(const QString &caption, QWidget *parent = nullptr);
    std::function<void()> OnClick; // every change of the check, by the operator or from code
};

// A drop-down list (no typing) or, with setEditable(true), a drop-down edit.
class ComboBox : public ControlWidget<QComboBox> {
public:
    explicit ComboBox(QWidget *parent = nullptr);

    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int i) { setCurrentIndex(i); }
    void setItems(const QStringList &items);
    // The drop-down list is open.
    bool droppedDown() const;

    // The operator chose another item (not run for setItemIndex).
    std::function<void()> OnChange;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
};

class ListBox : public ControlWidget<QListWidget> {
public:
    explicit ListBox(QWidget *parent = nullptr);

    int itemIndex() const { return currentRow(); }
    void setItemIndex(int i) { setCurrentRow(i); }
    void setItems(const QStringList &items);
    QStringList items() const;

    std::function<void()> OnClick; // the current item changed
    std::function<void()> OnDblClick;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
};

} // namespace est
