/*
 * A masked line edit for a date that shows the weekday at its right edge. The text is the only
 * place the date is kept: each query parses displayText() again and sorts it into empty, valid or
 * invalid. A text change recolours the field, repaints the weekday and then runs OnChange.
 */
#include "vcl/date_edit.h"

#include "data/errors.h"
#include "data/packet.h"
#include "vcl/colors.h"
#include "vcl/date_text.h"
#include "vcl/event_guard.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace est {

namespace {
// The part after the semicolon is the blank character, so an empty field displays as "__/__/____".
const QString dateMask = QStringLiteral("99/99/9999;_");
}

DateEditPlus::DateEditPlus(QWidget *parent) : ControlWidget<QLineEdit>(parent) {
    setInputMask(dateMask);
    m_normalText = palette().color(QPalette::Text);
    updateMargins();
    // Connected last, so no change during setup reaches textWasChanged() before m_normalText holds
    // the ordinary colour.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { textWasChanged(); });
}

// Empty and invalid text both give a null QDate; isEmpty() tells them apart.
QDate DateEditPlus::date() const {
    const ParsedDate p = parseDateText(displayText());
    return p.state == DateTextState::Valid ? p.date : QDate();
}

bool DateEditPlus::isEmpty() const { return parseDateText(displayText()).state == DateTextState::Empty; }

bool DateEditPlus::isValidDate() const {
    return parseDateText(displayText()).state == DateTextState::Valid;
}

QString DateEditPlus::weekday() const { return weekdayName(date()); }

// Empty text gives zeroDate(), which SetDate() turns back into an empty field. Unlike date(), this
// throws on invalid text.
QDateTime DateEditPlus::GetDate() const {
    const ParsedDate p = parseDateText(displayText());
    switch (p.state) {
    case DateTextState::Empty:
        return zeroDate();
    case DateTextState::Valid:
        return QDateTime(p.date, QTime(0, 0));
    case DateTextState::Invalid:
        break;
    }
    throw Error(invalidDateMessage(displayText()));
}

void DateEditPlus::SetDate(const QDateTime &d) {
    if (!d.isValid() || isZeroDate(d))
        clear();
    else
        setText(dateText(d.date()));
}

void DateEditPlus::clear() { setText(QString()); }

// Empty text passes; only a partly filled or impossible date throws.
void DateEditPlus::CheckValidDate() const {
    if (parseDateText(displayText()).state == DateTextState::Invalid)
        throw Error(invalidDateMessage(displayText()));
}

void DateEditPlus::textWasChanged() {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, isValidDate() ? color::validDate() : m_normalText);
    setPalette(pal);
    // Going from one valid date to another leaves the colour as it was, but the weekday still has
    // to be redrawn.
    update();
    if (OnChange)
        guarded(OnChange);
}

void DateEditPlus::updateMargins() {
    // The margin is in pixels, so it is computed again when the font changes. If the word takes 50
    // pixels, 58 are kept free.
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("Domingo")) + 8;
    setTextMargins(0, 0, w, 0);
}

void DateEditPlus::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMargins();
}

void DateEditPlus::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    const QString wd = weekday();
    if (wd.isEmpty())
        return;
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // This rectangle does not take the text margins into account, so right-aligned text lands in
    // the space updateMargins() reserved, 4 pixels from the edge.
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(0, 0, -4, 0);
    p.setPen(isEnabled() ? color::validDate() : palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, wd);
}

} // namespace est
