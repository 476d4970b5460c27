/*
 * Turns a set of button flags into the rows a message dialog shows, chooses the answer for a
 * dialog left without a press, and gives the title per dialog type. A single static table ties a
 * flag to its modal result and caption, and its order is the display order whatever the order of
 * the flags in the set.
 */
#include "suite/dialogs_buttons.h"

namespace est {

QList<DialogButton> dialogButtons(MsgDlgButtons buttons) {
    static const QList<DialogButton> all = {
        {MsgDlgBtn::Yes, mrYes, QStringLiteral("&Sim")},
        {MsgDlgBtn::No, mrNo, QStringLiteral("&Não")},
        {MsgDlgBtn::OK, mrOk, QStringLiteral("OK")},
        {MsgDlgBtn::Cancel, mrCancel, QStringLiteral("Cancelar")},
        {MsgDlgBtn::Abort, mrAbort, QStringLiteral("&Abortar")},
        {MsgDlgBtn::Retry, mrRetry, QStringLiteral("&Repetir")},
        {MsgDlgBtn::Ignore, mrIgnore, QStringLiteral("&Ignorar")},
        {MsgDlgBtn::All, mrAll, QStringLiteral("&Todos")},
        {MsgDlgBtn::NoToAll, mrNoToAll, QStringLiteral("Nã&o para todos")},
        {MsgDlgBtn::YesToAll, mrYesToAll, QStringLiteral("Sim para t&odos")},
        {MsgDlgBtn::Help, mrNone, QStringLiteral("&Ajuda")},
    };
    QList<DialogButton> out;
    for (const DialogButton &b : all)
        if (buttons.testFlag(b.button))
            out.append(b);
    // Index 2 is the OK row, so moving rows in the table changes this fallback. safeAnswer returns
    // mrOk for an empty set to match it.
    if (out.isEmpty())
        out.append(all[2]); // a dialog always has a way out
    return out;
}

int safeAnswer(MsgDlgButtons buttons) {
    if (buttons.testFlag(MsgDlgBtn::Cancel))
        return mrCancel;
    if (buttons.testFlag(MsgDlgBtn::No))
        return mrNo;
    if (buttons.testFlag(MsgDlgBtn::OK) || !buttons)
        return mrOk;
    // Reached only without Cancel, No or OK: Abort, Retry and Ignore together give mrIgnore (5),
    // the last in table order.
    return dialogButtons(buttons).last().result;
}

QString dialogTitle(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Aviso");
    case MsgDlgType::Error:
        return QStringLiteral("Erro");
    case MsgDlgType::Information:
        return QStringLiteral("Informação");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Confirmação");
    case MsgDlgType::Custom:
        break;
    }
    return QString();
}

} // namespace est
