/*
 * Puts the dialogs on screen with Qt widgets. The two message calls each build a QMessageBox on
 * the stack, block in its modal loop and turn the clicked button back into the number the caller
 * expects. The busy animation does not block: one window, held in m_avi, is created on first use
 * and then restarted and stopped.
 */
#include "suite/qt_dialogs.h"

#include "suite/busy_animation.h"
#include "suite/dialogs_buttons.h"
#include "suite/host_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace est {

namespace {
QMessageBox::Icon iconOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return QMessageBox::Warning;
    case MsgDlgType::Error:
        return QMessageBox::Critical;
    case MsgDlgType::Information:
        return QMessageBox::Information;
    case MsgDlgType::Confirmation:
        return QMessageBox::Question;
    case MsgDlgType::Custom:
        // Leaves the switch for the shared return, so a custom dialog shows no icon.
        break;
    }
    return QMessageBox::NoIcon;
}

// The caption alone: a custom dialog takes the main window's title.
QString titleOf(MsgDlgType type) {
    const QString t = dialogTitle(type);
    if (!t.isEmpty())
        return t;
    // window() climbs from the MDI area to the top-level window around it, whose title is used;
    // with no area the application name stands in.
    const QMdiArea *area = HostMdiArea();
    return area ? area->window()->windowTitle() : QApplication::applicationName();
}

// The modal dialog is tried first so that a second box opened from it belongs to it and stacks
// above it. With no active window the result is null and the box has no parent.
QWidget *dialogParent() {
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

// A message box wider than its text, for alerts that ask for it.
void setMinimumTextWidth(QMessageBox &box, int chars) {
    if (chars <= 0)
        return;
    const int px = box.fontMetrics().averageCharWidth() * chars;
    // QMessageBox arranges itself in a grid, so an empty item in a new bottom row, spanning every
    // column, forces the width. With an average character of 7 pixels, 40 characters ask for 280.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(px, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

QtDialogs::QtDialogs() = default;

// QPointer does not own its object, so the window is deleted here; if it is already gone the
// pointer is null and delete does nothing.
QtDialogs::~QtDialogs() { delete m_avi.data(); }

int QtDialogs::messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int) {
    QMessageBox box(iconOf(type), titleOf(type), text, QMessageBox::NoButton, dialogParent());
    const QList<DialogButton> offered = dialogButtons(buttons);
    QList<QPair<QAbstractButton *, int>> map;
    const int escape = safeAnswer(buttons);
    for (const DialogButton &b : offered) {
        if (b.button == MsgDlgBtn::Help)
            continue;
        QPushButton *pb = box.addButton(b.caption, QMessageBox::AcceptRole);
        // The buttons share one role, which therefore tells nothing; the pointer paired with its
        // modal result identifies the answer.
        map.append({pb, b.result});
        // With several buttons of one role Qt finds no escape button by itself, and Esc would do
        // nothing. For Yes and No this marks No.
        if (b.result == escape)
            box.setEscapeButton(pb);
    }
    if (!map.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(map.first().first));
    box.exec();
    for (const auto &[button, result] : map)
        if (box.clickedButton() == button)
            return result;
    return escape;
}

int QtDialogs::msgAlertEx(const QString &text, MsgDlgType type, const QStringList &captions,
                          int lastIndex, int defaultButton, int minWidth, int) {
    QMessageBox box(iconOf(type), titleOf(type), text, QMessageBox::NoButton, dialogParent());
    int count = int(captions.size());
    // lastIndex can only shorten the list: three captions with lastIndex 1 show two, while a
    // negative or too large value shows all three.
    if (lastIndex >= 0 && lastIndex + 1 < count)
        count = lastIndex + 1;
    QStringList shown = captions.mid(0, count);
    if (shown.isEmpty())
        shown.append(QStringLiteral("OK"));
    QList<QPushButton *> buttons;
    for (const QString &c : shown)
        buttons.append(box.addButton(c, QMessageBox::AcceptRole));
    // Turns the 1-based number into an index: 2 selects buttons[1], and 0 or a number past the end
    // selects the first.
    const int def = defaultButton >= 1 && defaultButton <= buttons.size() ? defaultButton - 1 : 0;
    box.setDefaultButton(buttons[def]);
    box.setEscapeButton(buttons.last());
    setMinimumTextWidth(box, minWidth);
    box.exec();
    // A null clickedButton() gives -1, which counts as the last button: with three buttons the
    // answer is 10 + 2 = 12.
    const int i = int(buttons.indexOf(static_cast<QPushButton *>(box.clickedButton())));
    return alertFirstAnswer + (i >= 0 ? i : int(buttons.size()) - 1);
}

void QtDialogs::activeShowAvi(QWidget *over, int kind, const QString &caption) {
    if (!over)
        over = QApplication::activeWindow();
    if (!m_avi)
        m_avi = new BusyAnimation();
    m_avi->start(over, kind, caption);
}

void QtDialogs::deactiveShowAvi() {
    if (m_avi)
        m_avi->stop();
}

bool QtDialogs::showAviActive() const { return m_avi && m_avi->isVisible(); }

QWidget *QtDialogs::aviWidget() const { return m_avi && m_avi->isVisible() ? m_avi.data() : nullptr; }

QString QtDialogs::openFileName(const QString &caption, const QString &filter) {
    // The folder of the last file chosen is offered again.
    static QString lastDir;
    QFileDialog dialog(QApplication::activeWindow(), caption, lastDir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // Returning here leaves lastDir as it was, so a cancelled question does not change the folder
    // offered next time.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    lastDir = QFileInfo(path).absolutePath();
    return path;
}

} // namespace est
