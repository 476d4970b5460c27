#pragma once
// The tie between a data-aware control and one field of a data source's
// dataset. It reloads the control when the record, the field or the
// dataset's state changes, puts a browsing dataset into Edit when the
// operator starts typing, and asks the control to write its text into the
// field before every post.
//
// The write before a post may throw (a range check, a validator); it does so
// through a DataSource update-record handler (a plain callback), and the post is
// refused.
#include "data/client_dataset.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <functional>

namespace est {

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);

    void setDataSource(DataSource *ds);
    DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return m_fieldName; }

    ClientDataSet *dataSet() const;
    // The field of the current dataset (nullptr when unbound, closed or absent).
    Field *field() const;
    bool active() const;
    bool editing() const; // Edit or Insert
    // A value may be typed: bound, open, the field neither read-only nor calculated.
    bool canModify() const;
    // Puts a browsing dataset into Edit (throws what its before-edit throws).
    // False when the field cannot take a value.
    bool edit();

    std::function<void()> onDataChange;   // show the field's value again
    std::function<void()> onStateChange;  // read-only state may have changed
    std::function<void()> onUpdateRecord; // write the control's text (may throw)

private:
    void reconnect();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
};

// Whether a key typed into an edit changes its text (a character, Backspace,
// Delete, cut, paste, undo): such a key first puts the dataset into Edit.
bool keyChangesText(const QKeyEvent *e);

} // namespace est
