#pragma once
// The navigator: first, prior, next and last record of a data source's
// dataset. Buttons that cannot move (at the start, at the end, while the
// dataset is edited or closed) are disabled. OnClick runs after the move.
#include "vcl/control.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

namespace est {

class DataSource;

enum class NavigateBtn { First, Prior, Next, Last };

class DbNavigator : public ControlWidget<QWidget> {
public:
    explicit DbNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *ds);
    DataSource *dataSource() const { return m_source; }

    // As a click on the button (nothing when it is disabled).
    void BtnClick(NavigateBtn button);
    QToolButton *button(NavigateBtn b) const;

    std::function<void(NavigateBtn button)> OnClick;

private:
    void updateButtons();

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QToolButton *m_buttons[4] = {};
};

} // namespace est
