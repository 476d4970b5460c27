#pragma once
// The command bar's flat button. Like the classic speed button it never
// takes the focus, so pressing it runs no exit check of the control being
// edited; its hint is the tooltip.
//
// The personalisation flag: a personalised command shows its caption beside
// its glyph; otherwise the bar shows the glyph alone (the caption is the
// hint when no hint is set). A disabled button shows its glyph greyed and
// faded (command_glyphs.h).
#include "vcl/control.h"

#include <QToolButton>
#include <functional>

namespace est {

class FlatButton : public ControlWidget<QToolButton> {
public:
    explicit FlatButton(QWidget *parent = nullptr);

    std::function<void()> OnClick;

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setHint(const QString &hint);
    QString hint() const { return m_hint; }
    void setGlyph(const QIcon &icon);
    void setPersonal(bool on);
    bool isPersonal() const { return m_personal; }

    // As a click by the operator (nothing when disabled).
    void Click();

private:
    void updateLook();

    QString m_caption;
    QString m_hint;
    bool m_personal = false;
};

} // namespace est
