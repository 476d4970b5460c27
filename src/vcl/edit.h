#pragma once
// Plain and masked one-line edits.
//
// MaskEdit takes a classic edit mask (data/edit_mask.h). Its text() is the value
// the mask stands for: with ";0" the literals are left out ("11222333000181"
// for "11.222.333/0001-81"), with ";1" they are kept; editText() is what the
// operator sees. setText() takes a value in the same form.
#include "vcl/control.h"

#include <QLineEdit>
#include <functional>

namespace est {

class Edit : public ControlWidget<QLineEdit> {
public:
    explicit Edit(QWidget *parent = nullptr);

    // Runs after every change of the text, typed or set.
    std::function<void()> OnChange;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
    QPalette::ColorRole fontColorRole() const override { return QPalette::Text; }
};

class MaskEdit : public Edit {
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    void setEditMask(const QString &classicMask);
    const QString &editMask() const { return m_editMask; }

    QString text() const;
    void setText(const QString &value);
    QString editText() const { return displayText(); }
    // No character typed.
    bool isEmpty() const;

private:
    QString m_editMask;
};

} // namespace est
