#pragma once
// The dialogs an operator sees: modal message boxes with Portuguese buttons,
// the multi-button alert, and a modeless busy animation that keeps painting
// while a remote call waits in its local event loop.
#include "suite/dialogs.h"

#include <QPointer>

namespace est {

class BusyAnimation;

class QtDialogs : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;

    int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons,
                   int helpContext) override;
    int msgAlertEx(const QString &text, MsgDlgType type, const QStringList &captions, int lastIndex,
                   int defaultButton, int minWidth, int helpContext) override;
    void activeShowAvi(QWidget *over, int kind, const QString &caption) override;
    void deactiveShowAvi() override;
    bool showAviActive() const override;
    QString openFileName(const QString &caption, const QString &filter) override;

    // The animation's window while it is shown (tests, screenshots).
    QWidget *aviWidget() const;

private:
    QPointer<BusyAnimation> m_avi;
};

} // namespace est
