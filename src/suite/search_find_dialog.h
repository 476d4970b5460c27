#pragma once
// The Qt find dialog of Procura: a field, the start of a value (or any part
// of it), "Procurar" from the first row, "Próximo" from the row after the
// current one. The dataset moves to each row found; "Registro não
// encontrado." tells a search that found nothing.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace est {

class ClientDataSet;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(ClientDataSet &ds, QWidget *parent = nullptr);

    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *textBox() const { return m_text; }
    QCheckBox *partialBox() const { return m_partial; }
    QLabel *statusLabel() const { return m_status; }
    // True once a search found a row.
    bool found() const { return m_found; }
    // From the first row (next false) or from the row after the current one.
    bool findFrom(bool next);

private:
    ClientDataSet &m_ds;
    QComboBox *m_field;
    QLineEdit *m_text;
    QCheckBox *m_partial;
    QLabel *m_status;
    QList<int> m_fields;
    QString m_lastText;
    bool m_found = false;
};

} // namespace est
