/*
 * Builds a modal table with one row per item and turns what the operator enters into a list of
 * mappings. The constructor creates the widgets and keeps the edits in m_rows in the order of
 * m_items, so one index serves both. The product search and the product lookup come in as
 * functions, so the dialog does no data access of its own. Confirming checks the rows from the top
 * and accepts when none is refused; until then mappings() stays empty.
 */
#include "nfe/mapping_dialog.h"

#include "nfe/import_messages.h"

#include "suite/dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace est11000 {

namespace {

QString msg(const char *key, const QStringList &args = {}) {
    return msgNfeImport().Msg(QLatin1String(key), args);
}

// A factor as typed: a decimal comma or point; nothing else.
std::optional<double> factorOf(const QString &text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

} // namespace

TfrmNfeMapeamento::TfrmNfeMapeamento(const QString &supplier, const QList<NfeItem> &items, ProductLookup lookup,
                                     ProductSearch search, QWidget *parent)
    : QDialog(parent), m_items(items), m_lookup(std::move(lookup)), m_search(std::move(search)) {
    setObjectName(QStringLiteral("frmNfeMapeamento"));
    setWindowTitle(msg("Mapa_Titulo"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *intro = new QLabel(msg("Mapa_Texto", {supplier}), this);
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto *table = new QWidget(this);
    auto *grid = new QGridLayout(table);
    const char *heads[] = {"Col_Codigo", "Col_Descricao", "Col_Produto", nullptr, "Col_Fator"};
    for (int c = 0; c < 5; ++c)
        if (heads[c]) {
            // The bold tags make this label rich text, so the title is escaped before it goes
            // between them.
            auto *h = new QLabel(QStringLiteral("<b>%1</b>").arg(msg(heads[c]).toHtmlEscaped()), table);
            grid->addWidget(h, 0, c);
        }
    for (int i = 0; i < items.size(); ++i) {
        const NfeItem &item = items.at(i);
        // Grid row 0 holds the titles, so item 0 sits in row 1; the object names still count from
        // 0, as in edtProduto0.
        const int r = i + 1;
        grid->addWidget(new QLabel(item.cProd, table), r, 0);
        auto *description = new QLabel(QStringLiteral("%1 (%2 %3)")
                                           .arg(item.xProd, QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                                .toString(item.qCom, 'f', 2),
                                                item.uCom),
                                       table);
        grid->addWidget(description, r, 1);
        Row row;
        row.product = new QLineEdit(table);
        row.product->setObjectName(QStringLiteral("edtProduto%1").arg(i));
        row.product->setMaxLength(20);
        grid->addWidget(row.product, r, 2);
        row.search = new QToolButton(table);
        row.search->setObjectName(QStringLiteral("btpProduto%1").arg(i));
        row.search->setText(QStringLiteral("..."));
        row.search->setToolTip(msg("Col_Produto"));
        // Without focus of its own, the button is skipped by Tab, which goes from the product
        // straight to the factor.
        row.search->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(row.search, r, 3);
        row.factor = new QLineEdit(QStringLiteral("1"), table);
        row.factor->setObjectName(QStringLiteral("edtFator%1").arg(i));
        row.factor->setMaxLength(12);
        row.factor->setAlignment(Qt::AlignRight);
        grid->addWidget(row.factor, r, 4);
        // The lambda outlives this turn of the loop, so it captures the edit's pointer by value
        // and not the local row.
        QLineEdit *product = row.product;
        connect(row.search, &QToolButton::clicked, this, [this, product] {
            // With no search function, or after a cancelled search, the code is empty and what was
            // typed stays.
            const QString picked = m_search ? m_search() : QString();
            if (!picked.isEmpty())
                product->setText(picked);
            product->setFocus(Qt::OtherFocusReason);
        });
        m_rows.append(row);
    }
    grid->setColumnStretch(1, 1);
    if (items.size() > 8) {
        auto *scroll = new QScrollArea(this);
        scroll->setWidget(table);
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll, 1);
    } else {
        outer->addWidget(table);
    }

    auto *buttons = new QDialogButtonBox(this);
    sbtConfirma = buttons->addButton(msg("Confirmar"), QDialogButtonBox::AcceptRole);
    sbtConfirma->setObjectName(QStringLiteral("sbtConfirma"));
    sbtConfirma->setDefault(true);
    sbtCancela = buttons->addButton(msg("Cancelar"), QDialogButtonBox::RejectRole);
    sbtCancela->setObjectName(QStringLiteral("sbtCancela"));
    connect(sbtConfirma, &QPushButton::clicked, this, [this] { confirm(); });
    connect(sbtCancela, &QPushButton::clicked, this, &QDialog::reject);
    outer->addWidget(buttons);
    resize(qMax(sizeHint().width(), 720), sizeHint().height());
}

void TfrmNfeMapeamento::confirm() {
    // The answers gather in a local list, so a refusal at the third row leaves m_mappings
    // untouched although two rows passed.
    QList<NfeMapping> out;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        const QString item = QString::number(m_items.at(i).nItem);
        // Reports the error, then selects the faulty text so that typing replaces it. It returns
        // nothing, so "return refuse(...)" also leaves confirm() with the dialog still open.
        const auto refuse = [&](QLineEdit *at, const QString &text) {
            est::dialogs().error(text);
            at->setFocus(Qt::OtherFocusReason);
            at->selectAll();
        };
        const QString tree = row.product->text().trimmed();
        if (tree.isEmpty())
            return refuse(row.product, msg("Mapa_Informe", {item}));
        // Without a lookup function no product can be found, and the row is refused like an
        // unknown code.
        const QString cdProduto = m_lookup ? m_lookup(tree) : QString();
        if (cdProduto.isEmpty())
            return refuse(row.product, msg("Mapa_Produto", {item, tree}));
        const std::optional<double> factor = factorOf(row.factor->text());
        if (!factor)
            return refuse(row.factor, msg("Mapa_Fator", {item}));
        out.append({m_items.at(i).cProd.trimmed(), tree, cdProduto, *factor});
    }
    m_mappings = out;
    accept();
}

} // namespace est11000
