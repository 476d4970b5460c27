#pragma once
// A caption on a form. An '&' in the caption underlines the next letter
// when a focus control is set; Alt+letter then focuses that control.
#include "vcl/control.h"

#include <QLabel>

namespace est {

class Label : public ControlWidget<QLabel> {
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }
    void setFocusControl(QWidget *w) { setBuddy(w); }
};

} // namespace est
