#pragma once
// The modeless busy animation: a small frameless window centred over a
// form, with a spinning wheel and a caption. It takes no focus and no
// input, and it paints from its own timer, so it keeps moving while a
// remote call waits in a local event loop.
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace est {

class BusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget *parent = nullptr);

    // Shows (or re-shows) the animation over `over` with the kind's default
    // caption when caption is empty.
    void start(QWidget *over, int kind, const QString &caption);
    void stop();

    int kind() const { return m_kind; }
    QString caption() const;
    // The caption shown for a kind when the caller gives none.
    static QString defaultCaption(int kind);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect wheelRect() const;

    QTimer m_timer;
    QLabel *m_label = nullptr;
    int m_frame = 0;
    int m_kind = 0;
};

} // namespace est
