/*
 * Draws a spinning wheel beside a caption in a small window of its own. start sets the kind and
 * text, places the window and starts the timer; each tick advances the frame and repaints the
 * wheel area alone, and stop halts the timer and hides the window for reuse. The frame number is
 * the only state the animation carries from one paint to the next.
 */
#include "suite/busy_animation.h"

#include "suite/dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QtMath>

namespace est {

namespace {
// With a tick of 80 ms, twelve spokes make one turn in 960 ms.
constexpr int spokes = 12;
constexpr int wheelSize = 40;

QColor kindColor(int kind) {
    switch (kind) {
    case aviConnect:
        return QColor(0, 84, 166);
    case aviProcess:
        return QColor(0, 128, 64);
    default:
        return QColor(196, 98, 0);
    }
}
} // namespace

BusyAnimation::BusyAnimation(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    // The left margin of 64 clears the wheel, which starts at 12 and is 40 wide, and leaves a gap
    // of 12 before the caption.
    row->setContentsMargins(wheelSize + 24, 12, 16, 12);
    m_label = new QLabel(this);
    m_label->setMinimumWidth(220);
    row->addWidget(m_label);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % spokes;
        update(wheelRect());
    });
}

QString BusyAnimation::defaultCaption(int kind) {
    switch (kind) {
    case aviConnect:
        return QStringLiteral("Conectando ao servidor de aplicação...");
    case aviProcess:
        return QStringLiteral("Processando...");
    default:
        return QStringLiteral("Recebendo dados...");
    }
}

QString BusyAnimation::caption() const { return m_label->text(); }

void BusyAnimation::start(QWidget *over, int kind, const QString &caption) {
    m_kind = kind;
    m_label->setText(caption.isEmpty() ? defaultCaption(kind) : caption);
    adjustSize();
    QRect area;
    // A missing or hidden form has no useful place on screen, so the window is centred on the
    // primary screen instead.
    if (over && over->isVisible())
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    else if (QScreen *s = QApplication::primaryScreen())
        area = s->availableGeometry();
    QRect r(QPoint(0, 0), sizeHint().expandedTo(size()));
    r.moveCenter(area.center());
    setGeometry(r);
    m_frame = 0;
    m_timer.start();
    show();
    raise();
    // Paint now: the caller usually blocks right after this call.
    repaint();
}

void BusyAnimation::stop() {
    m_timer.stop();
    hide();
}

QRect BusyAnimation::wheelRect() const {
    return QRect(12, (height() - wheelSize) / 2, wheelSize, wheelSize);
}

void BusyAnimation::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 128, 128));
    // A one-pixel outline runs along the right and bottom edges of its rectangle, so one less
    // keeps it inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRectF w = wheelRect();
    const QPointF c = w.center();
    const QColor base = kindColor(m_kind);
    for (int i = 0; i < spokes; ++i) {
        // Steps since the wheel's head passed this spoke; adding spokes keeps the value from going
        // negative. Frame 2 and spoke 5 give (2 - 5 + 12) % 12 = 9.
        const int age = (m_frame - i + spokes) % spokes;
        QColor col = base;
        // Fades from 1.0 at the head (age 0) to 0.2 at the oldest spoke (age 11).
        col.setAlphaF(1.0 - 0.8 * age / double(spokes - 1));
        const qreal a = 2 * M_PI * i / spokes;
        const QPointF dot(c.x() + std::cos(a) * w.width() * 0.38, c.y() + std::sin(a) * w.height() * 0.38);
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawEllipse(dot, 3.5, 3.5);
    }
}

} // namespace est
