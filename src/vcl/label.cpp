/*
 * Builds a label over QLabel, with or without an initial caption.
 */
#include "vcl/label.h"

namespace est {

Label::Label(QWidget *parent) : ControlWidget<QLabel>(parent) {}

Label::Label(const QString &caption, QWidget *parent) : ControlWidget<QLabel>(parent) {
    setText(caption);
}

} // namespace est
