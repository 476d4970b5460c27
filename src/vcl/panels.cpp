/*
 * Sets up containers that take no focus themselves, so that it goes to the controls inside them; a
 * Panel starts with a raised bevel and a ScrollBox has no frame.
 */
#include "vcl/panels.h"

namespace est {

Panel::Panel(QWidget *parent) : ControlWidget<QFrame>(parent) {
    setFocusPolicy(Qt::NoFocus);
    setBevel(Bevel::Raised);
}

void Panel::setBevel(Bevel b) {
    switch (b) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

GroupBox::GroupBox(QWidget *parent) : ControlWidget<QGroupBox>(parent) { setFocusPolicy(Qt::NoFocus); }

GroupBox::GroupBox(const QString &caption, QWidget *parent) : GroupBox(parent) { setTitle(caption); }

ScrollBox::ScrollBox(QWidget *parent) : ControlWidget<QScrollArea>(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    setWidgetResizable(true);
    // Created without a parent because setWidget gives it to the scroll area, which deletes it;
    // content() returns this widget.
    auto *inner = new QWidget;
    setWidget(inner);
}

} // namespace est
