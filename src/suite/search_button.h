#pragma once
// TBtnPesquisa: the search button beside a code edit. Pressing it (or F2 in
// its associated edit) runs BeforePesq, which may refresh the list's dataset
// or cancel; an empty list shows the button's empty-list message instead of
// the pick list; otherwise the pick list (Pesquisar_Plus) opens under the
// button's title, and when the operator picks a row AfterPesq runs with the
// dataset on that row and the focus goes to the associated edit.
//
// A button with an OnClick handler (the selection lists' buttons) runs only
// that handler.
#include "data/client_dataset.h"
#include "vcl/flat_button.h"

#include <QPointer>
#include <functional>

namespace est {


class TBtnPesquisa : public FlatButton {
    Q_OBJECT
public:
    explicit TBtnPesquisa(QWidget *parent = nullptr);
    ~TBtnPesquisa() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    DataSource *listSource() const { return m_listSource; }
    void setListSource(DataSource *source) { m_listSource = source; }
    QString emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(const QString &text) { m_emptyMessage = text; }
    // The flags the button passes to Pesquisar_Plus.
    void setSearchAllColumns(bool on) { m_searchAllColumns = on; }

    // The edit the button serves (nullptr detaches it).
    void SetAssociate(QWidget *control);
    QWidget *associate() const { return m_associate; }

    // cancel = true (or a throw) ends the search before the list opens.
    std::function<void(TBtnPesquisa &sender, bool &cancel)> BeforePesq;
    std::function<void(TBtnPesquisa &sender)> AfterPesq;

    // The search the button runs when pressed; true when a row was picked.
    // Throws what the handlers throw.
    bool Pesquisar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_title;
    QPointer<DataSource> m_listSource;
    QString m_emptyMessage;
    QPointer<QWidget> m_associate;
    bool m_searchAllColumns = false;
};

} // namespace est
