// The screen's NF-e import: the file asked for, read and checked before the
// entry is touched (the reader, the parties, the series, the products), the
// unknown items mapped by the operator and remembered on the server, and then
// the fill (import_fill.cpp).
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "nfe/import_messages.h"
#include "nfe/mapping_dialog.h"
#include "nfe/nfe_invoice.h"
#include "nfe/nfe_matching.h"
#include "server/remote_methods.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/business_library.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/notebook.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace est11000 {

namespace {

// An NF-e of a few thousand items stays far below this.
constexpr qint64 kMaxNfeBytes = 20 * 1024 * 1024;

QString msg(const char *key, const QStringList &args = {}) {
    return msgNfeImport().Msg(QLatin1String(key), args);
}

// An unknown branch gives an empty text, while a failed query throws, so a database error cannot
// pass for a missing tax number.
QString branchTaxDoc(const QSqlDatabase &db, const QString &branch) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT NRINSJURFILI FROM FILIAL WHERE CDFILIAL = ?")))
        throw est::Error(QStringLiteral("Erro ao ler a filial: %1").arg(q.lastError().text()));
    q.addBindValue(branch);
    if (!q.exec())
        throw est::Error(QStringLiteral("Erro ao ler a filial: %1").arg(q.lastError().text()));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// The complete product with this tree code: its CDPRODUTO, else empty.
QString completeProduct(const QSqlDatabase &db, const QString &cdArvProd) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT CDPRODUTO FROM PRODUTO WHERE CDARVPROD = ? AND CDNVPRODUTO = '3'")))
        throw est::Error(QStringLiteral("Erro ao ler o produto: %1").arg(q.lastError().text()));
    q.addBindValue(cdArvProd);
    if (!q.exec())
        throw est::Error(QStringLiteral("Erro ao ler o produto: %1").arg(q.lastError().text()));
    // Trimmed, so a code padded with blanks compares cleanly and a blank one counts as no product.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

void TfrmEntrEstoque::sbtImportarNfeClick() {
    // Outside a new entry the click does nothing, without a message.
    if (cdsLanctoEst.state() != est::DataSetState::Insert)
        return;
    const QString path = est::dialogs().openFileName(msg("Titulo"), msg("Filtro"));
    if (path.isEmpty())
        return;
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        est::MensErroAbort(msg("Arquivo", {name}));
    if (file.size() > kMaxNfeBytes)
        est::MensErroAbort(msg("Tamanho", {name}));
    // Asks for one byte more than the limit: a result of 20,971,521 bytes proves the file too
    // large, even if size() reported less, and no more than that is ever loaded.
    const QByteArray bytes = file.read(kMaxNfeBytes + 1);
    if (bytes.size() > kMaxNfeBytes)
        est::MensErroAbort(msg("Tamanho", {name}));
    const NfeReadResult read = readNfe(bytes);
    // Without an invoice, the reader's own text tells the operator why.
    if (!read.invoice)
        est::MensErroAbort(read.error);
    importInvoice(*read.invoice);
}

void TfrmEntrEstoque::importInvoice(const NfeInvoice &invoice) {
    // An NF-e comes from a supplier, into a new entry without items.
    if (cdsLanctoEst.fieldByName(QStringLiteral("IDORIGDESTNF")).asString() != QLatin1String("F") ||
        nbkFornecedor->pageIndex() != 0)
        est::MensErroAbort(msg("Fornecedor"));
    // Must come before the next test, which would take the grid's untouched new row for an item
    // and refuse the import.
    if (cdsItensEst.state() == est::DataSetState::Insert && !cdsItensEst.isModified())
        cdsItensEst.cancel(); // the empty row the grid starts holds nothing yet
    if (cdsItensEst.isEditing() || !cdsItensEst.isEmpty())
        est::MensErroAbort(msg("Itens"));

    const QSqlDatabase db = est::HostDatabase();
    NfeParties parties;
    parties.branchCode = medCdFilial->text();
    parties.branchDoc = branchTaxDoc(db, parties.branchCode);
    qryValidForne.close();
    qryValidForne.setParam(QStringLiteral("P_NRINSJURFORN"), invoice.issuerDoc);
    qryValidForne.open();
    // If no supplier has the issuer's tax number, the code stays empty and nfePartyRefusal gets it
    // that way.
    if (!qryValidForne.isEmpty())
        parties.supplierCode = qryValidForne.asString(QStringLiteral("CDFORNECED"));
    // Settled before the items are matched, because supplierLinks and the mappings saved below are
    // both keyed by this supplier code.
    if (const QString refusal = nfePartyRefusal(invoice, parties); !refusal.isEmpty())
        est::MensErroAbort(refusal);

    // The series combo offers only the series the suite keeps.
    ensureSeriesList();
    const QString series = invoice.series.trimmed();
    // A list that is not open is refused just like a series that is not in it.
    if (!cdsSerieEntr.active() || !cdsSerieEntr.locate(QStringLiteral("CDSERIEENTR"), series))
        est::MensErroAbort(msg("Serie", {series}));

    const QHash<QString, QString> byGtin = productsByGtin(db, invoice.items);
    QList<NfeItemMatch> matches = matchNfeItems(invoice.items, byGtin, supplierLinks(db, parties.supplierCode));
    QList<NfeItem> unknown;
    // The matches line up with the invoice's items by position, so one index serves both lists.
    for (int i = 0; i < matches.size(); ++i)
        if (matches.at(i).source == NfeItemMatch::Source::Unknown)
            unknown.append(invoice.items.at(i));
    if (!unknown.isEmpty()) {
        // Returns an empty text when the operator leaves the product search without choosing.
        const auto search = [this]() -> QString {
            return pickProduct() ? cdsProduto.fieldByName(QStringLiteral("CDARVPROD")).asString() : QString();
        };
        TfrmNfeMapeamento dialog(
            QStringLiteral("%1 (%2)").arg(invoice.issuerName, formatTaxDoc(invoice.issuerDoc)), unknown,
            [db](const QString &tree) { return completeProduct(db, tree); }, search, window());
        // Leaving the dialog aborts the import before any mapping is sent to the server or the
        // entry is filled.
        if (dialog.exec() != QDialog::Accepted)
            throw est::Abort();
        // Remembered first: a later refusal of the fill keeps what the operator said.
        for (const NfeMapping &m : dialog.mappings())
            if (!rdmEntrEstoque::GravaProdFornec(netEntrEstoque, parties.supplierCode, m.cProd, m.cdProduto,
                                                 m.factor)
                     .toBool())
                throw est::Error(QStringLiteral("O servidor não gravou o código %1 do fornecedor.").arg(m.cProd));
        // Matched afresh with the supplier's links read again, so the mappings just saved take
        // part. The GTIN lookup is reused, as nothing here changes it.
        matches = matchNfeItems(invoice.items, byGtin, supplierLinks(db, parties.supplierCode));
    }

    QStringList products;
    for (const NfeItemMatch &m : matches)
        products << m.cdProduto;
    // Looks up the tree codes of all matched products in one call, before the loop that needs
    // them.
    const QHash<QString, QString> trees = treeCodesOf(db, products);
    QStringList treeCodes;
    for (const NfeItemMatch &m : matches) {
        const QString tree = trees.value(m.cdProduto);
        // Also stops an item whose product is still not found after the mapping. Since any gap
        // aborts, treeCodes ends up with exactly one code per match, in the same order, as it is
        // handed to fillFromInvoice.
        if (tree.isEmpty())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Prod_Cad")));
        treeCodes << tree;
    }
    fillFromInvoice(invoice, matches, treeCodes);
}

} // namespace est11000
