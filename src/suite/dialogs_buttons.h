#pragma once
// The buttons of the standard message dialog: their order, captions and
// modal results, shared by the Qt and the scripted dialogs.
#include "suite/dialogs.h"

#include <QList>

namespace est {

struct DialogButton {
    MsgDlgBtn button;
    int result;      // modal result
    QString caption; // Portuguese, with its accelerator
};

// The buttons offered, in the order they are shown.
QList<DialogButton> dialogButtons(MsgDlgButtons buttons);
// The answer of closing the dialog without a button, and of a question that
// nobody answered in a test: Cancel when offered, else No, else OK, else the
// last button.
int safeAnswer(MsgDlgButtons buttons);
// The title of a message dialog of that type ("Confirmação", "Erro", ...).
QString dialogTitle(MsgDlgType type);

} // namespace est
