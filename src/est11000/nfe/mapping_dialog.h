#pragma once
// The dialog where the operator says which of our products each unknown item
// of a supplier's NF-e is: one row per item (the supplier's code and
// description, our product's tree code with a search button, the conversion
// factor). Confirmed only when every row names a complete product and a
// factor above zero; the answers are what the supplier's codes are
// remembered as.
#include "nfe/nfe_invoice.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace est11000 {

struct NfeMapping {
    QString cProd;     // the supplier's code
    QString cdArvProd; // our product's tree code, as typed or picked
    QString cdProduto; // its CDPRODUTO
    double factor = 1; // product units per supplier unit
};

class TfrmNfeMapeamento : public QDialog {
public:
    // The product's CDPRODUTO for a tree code; empty when no complete product has it.
    using ProductLookup = std::function<QString(const QString &cdArvProd)>;
    // The tree code the operator picks in the product search; empty when cancelled.
    using ProductSearch = std::function<QString()>;

    TfrmNfeMapeamento(const QString &supplier, const QList<NfeItem> &items, ProductLookup lookup,
                      ProductSearch search, QWidget *parent = nullptr);

    // One per item, in order, once confirmed.
    const QList<NfeMapping> &mappings() const { return m_mappings; }

    struct Row {
        QLineEdit *product = nullptr;
        QToolButton *search = nullptr;
        QLineEdit *factor = nullptr;
    };
    const QList<Row> &rows() const { return m_rows; }
    QPushButton *sbtConfirma = nullptr;
    QPushButton *sbtCancela = nullptr;

private:
    void confirm();

    QList<NfeItem> m_items;
    ProductLookup m_lookup;
    ProductSearch m_search;
    QList<Row> m_rows;
    QList<NfeMapping> m_mappings;
};

} // namespace est11000
