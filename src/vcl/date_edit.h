#pragma once
// The suite's date editor: dd/MM/yyyy typed over a mask, the weekday shown
// in Portuguese at the right end of the box, the text blue while it holds a
// valid date. It keeps no time part. An empty editor stands for "no date":
// GetDate gives the zero date, and SetDate of the zero date empties it.
#include "vcl/control.h"

#include <QDateTime>
#include <QLineEdit>

namespace est {

class DateEditPlus : public ControlWidget<QLineEdit> {
public:
    explicit DateEditPlus(QWidget *parent = nullptr);

    // The date shown, at midnight; the zero date when empty. Throws Error
    // (as CheckValidDate) when the text is not a date.
    QDateTime GetDate() const;
    // Shows d's date; the zero date or an invalid d empties the editor.
    void SetDate(const QDateTime &d);
    // Throws Error when the text is neither empty nor a valid date.
    void CheckValidDate() const;

    bool isEmpty() const;
    bool isValidDate() const;
    QDate date() const; // invalid when empty or not a date
    QString weekday() const; // "" unless a valid date
    void clear();

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
    QPalette::ColorRole fontColorRole() const override { return QPalette::Text; }

private:
    void textWasChanged();
    void updateMargins();

    QColor m_normalText;
};

} // namespace est
