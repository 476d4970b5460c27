#pragma once
// Containers. Their enter and exit handlers run when the focus moves into
// or out of any control inside them (control.h); an exit handler that
// throws keeps the focus inside.
#include "vcl/control.h"

#include <QFrame>
#include <QGroupBox>
#include <QScrollArea>

namespace est {

class Panel : public ControlWidget<QFrame> {
public:
    enum class Bevel { None, Raised, Lowered };
    explicit Panel(QWidget *parent = nullptr);
    void setBevel(Bevel b);
};

class GroupBox : public ControlWidget<QGroupBox> {
public:
    explicit GroupBox(QWidget *parent = nullptr);
    explicit GroupBox(const QString &caption, QWidget *parent = nullptr);
    void setCaption(const QString &caption) { setTitle(caption); }
    QString caption() const { return title(); }
};

// A scrolling area with one content widget (the form's inner panel).
class ScrollBox : public ControlWidget<QScrollArea> {
public:
    explicit ScrollBox(QWidget *parent = nullptr);
    QWidget *content() const { return widget(); }
};

} // namespace est
