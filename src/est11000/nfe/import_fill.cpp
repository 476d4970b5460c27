// The fill of a new entry from a checked NF-e, through the same handlers and
// checks typing runs: the supplier by its registration, the document, the
// items row by row (product, stock place, amounts, the checks before a row is
// written) and the installments. Whatever refuses on the way, the entry is
// put back as it was before the import began.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "nfe/nfe_invoice.h"
#include "nfe/nfe_matching.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/consiste.h"
#include "vcl/data_grid.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/label.h"
#include "vcl/page_control.h"

#include <QApplication>

namespace est11000 {

namespace {

est::Field &fld(est::ClientDataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name)); }

QList<QVariant> recordValues(const est::ClientDataSet &ds) {
    QList<QVariant> out;
    for (int i = 0; i < ds.fieldCount(); ++i)
        out << ds.field(i).value();
    return out;
}

// A dataset's events and field handlers held off while rows it already had
// are written back: putting back is not the operator typing them.
class QuietDataSet {
public:
    explicit QuietDataSet(est::ClientDataSet &ds) : m_ds(ds) {
        for (est::ClientDataSet::Event *e : events()) {
            m_events.append(*e);
            *e = nullptr;
        }
        for (int i = 0; i < ds.fieldCount(); ++i) {
            m_validate.append(ds.field(i).onValidate);
            m_setText.append(ds.field(i).onSetText);
            ds.field(i).onValidate = nullptr;
            ds.field(i).onSetText = nullptr;
        }
    }
    ~QuietDataSet() {
        const QList<est::ClientDataSet::Event *> list = events();
        for (qsizetype i = 0; i < list.size(); ++i)
            *list[i] = m_events.at(i);
        for (int i = 0; i < m_ds.fieldCount(); ++i) {
            m_ds.field(i).onValidate = m_validate.at(i);
            m_ds.field(i).onSetText = m_setText.at(i);
        }
    }
    QuietDataSet(const QuietDataSet &) = delete;
    QuietDataSet &operator=(const QuietDataSet &) = delete;

private:
    QList<est::ClientDataSet::Event *> events() const {
        est::ClientDataSet &d = m_ds;
        return {&d.beforeOpen,  &d.afterOpen,   &d.beforeClose,  &d.afterClose,  &d.beforeInsert, &d.afterInsert,
                &d.onNewRecord, &d.beforeEdit,  &d.afterEdit,    &d.beforePost,  &d.afterPost,    &d.beforeCancel,
                &d.afterCancel, &d.beforeDelete, &d.afterDelete, &d.beforeScroll, &d.afterScroll};
    }
    est::ClientDataSet &m_ds;
    QList<est::ClientDataSet::Event> m_events;
    QList<est::Field::ValidateHandler> m_validate;
    QList<est::Field::SetTextHandler> m_setText;
};

// What the entry held before the import: the header being inserted and the
// installments (the items are empty, the import refuses otherwise).
struct EntrySnapshot {
    QList<QVariant> header;
    QString registrationMask;
    QList<QList<QVariant>> installments;
    qint32 nrSeqItem = 0;
    qint32 nrSeqVenc = 0;

    static EntrySnapshot take(TfrmEntrEstoque &f) {
        EntrySnapshot s;
        s.header = recordValues(f.cdsLanctoEst);
        s.registrationMask = fld(f.cdsLanctoEst, "NRINSJURNF").editMask();
        for (int row = 0; row < f.cdsContaPagar.recordCount(); ++row) {
            QList<QVariant> values;
            for (int i = 0; i < f.cdsContaPagar.fieldCount(); ++i)
                values << f.cdsContaPagar.valueAt(row, i);
            s.installments << values;
        }
        s.nrSeqItem = inNrSeqItem;
        s.nrSeqVenc = inNrSeqVenc;
        return s;
    }

    void restore(TfrmEntrEstoque &f) const {
        est::ClientDataSet &items = f.cdsItensEst;
        if (items.isEditing())
            items.cancel();
        items.emptyDataSet();
        est::ClientDataSet &inst = f.cdsContaPagar;
        {
            QuietDataSet quiet(inst);
            if (inst.isEditing())
                inst.cancel();
            inst.emptyDataSet();
            for (const QList<QVariant> &values : installments) {
                inst.append();
                for (int i = 0; i < inst.fieldCount(); ++i)
                    if (!inst.field(i).isCalculated() && !inst.field(i).isReadOnly())
                        inst.field(i).setValue(values.at(i));
                inst.post();
            }
            inst.first();
        }
        est::ClientDataSet &h = f.cdsLanctoEst;
        if (h.state() == est::DataSetState::Insert) {
            for (int i = 0; i < h.fieldCount(); ++i) {
                est::Field &field = h.field(i);
                if (!field.isCalculated() && !field.isReadOnly() && field.value() != header.at(i))
                    field.setValue(header.at(i));
            }
            fld(h, "NRINSJURNF").setEditMask(registrationMask);
        }
        inNrSeqItem = nrSeqItem;
        inNrSeqVenc = nrSeqVenc;
    }
};

QString twoDigits(const QString &number, int fallback) {
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    return est::Ajusta(QString::number(ok && n > 0 && n < 100 ? n : fallback), 2);
}

} // namespace

void TfrmEntrEstoque::fillFromInvoice(const NfeInvoice &invoice, const QList<NfeItemMatch> &matches,
                                      const QStringList &treeCodes) {
    // The grids' open editors would be read instead of the rows written here.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (dbgItens->isAncestorOf(focus) || focus == dbgItens || dbgContaPagar->isAncestorOf(focus) ||
                  focus == dbgContaPagar))
        dbeDescricao->setFocus(Qt::OtherFocusReason);
    const EntrySnapshot before = EntrySnapshot::take(*this);
    est::ClientDataSet &h = cdsLanctoEst;
    try {
        // The supplier, as its registration typed and left.
        fld(h, "NRINSJURNF").setEditMask(QString());
        fld(h, "NRINSJURNF").setAsString(invoice.issuerDoc);
        Vd_Fornecedor(true);
        Enable_Componentes();
        // The document.
        fld(h, "DTEMISSAO").setAsDateTime(QDateTime(invoice.issuedAt.date(), QTime(0, 0)));
        dbdEmissaoExit();
        fld(h, "NRNOTAFISC").setAsString(invoice.number);
        dbeDocExit();
        fld(h, "CDSERIEENTR").setAsString(invoice.series.trimmed());
        fld(h, "VRNOTAFISC").setAsFloat(invoice.invoiceTotal);
        Vd_ValidaDoc(true);
        VrDoc_Color();
        fld(h, "NRCHAVENFE").setAsString(invoice.accessKey);

        // The items, each as a row typed in the grid and left.
        for (qsizetype i = 0; i < invoice.items.size(); ++i) {
            const NfeItem &item = invoice.items.at(i);
            const NfeItemMatch &m = matches.at(i);
            cdsItensEst.append();
            fld(cdsItensEst, "CDARVPROD").setAsString(treeCodes.at(i));
            resolveProduct(treeCodes.at(i), true);
            assignStockPlace();
            fld(cdsItensEst, "QTTOTLANCTO").setAsFloat(m.quantity);
            fld(cdsItensEst, "VRUNILANCTO").setAsFloat(m.unitValue);
            // The invoice's own total, so the unit value follows it exactly.
            fld(cdsItensEst, "VRTOTLANCTO").setAsFloat(item.vProd);
            cdsItensEst.post();
        }

        // The installments of the invoice replace any proposal, where the
        // branch lets installments be typed.
        if (!invoice.installments.isEmpty() && installmentsTypable()) {
            cdsContaPagar.first();
            while (!cdsContaPagar.isEmpty())
                cdsContaPagar.deleteRecord();
            for (qsizetype i = 0; i < invoice.installments.size(); ++i) {
                const NfeInstallment &dup = invoice.installments.at(i);
                cdsContaPagar.append();
                fld(cdsContaPagar, "CDFILIAL").setAsString(fld(h, "CDFILIAL").asString());
                fld(cdsContaPagar, "NRLANCTONF").setAsString(fld(h, "NRLANCTONF").asString());
                fld(cdsContaPagar, "NRSEQVENPAG").setAsString(est::Ajusta(QString::number(i + 1), 2));
                fld(cdsContaPagar, "NRPARCELAPAG").setAsString(twoDigits(dup.nDup, int(i + 1)));
                fld(cdsContaPagar, "IDSTATPAG").setAsString(QStringLiteral("A"));
                // The due date as typed: the days follow it.
                fld(cdsContaPagar, "DTORIGVENPAG").setText(dup.dVenc.toString(QStringLiteral("dd/MM/yyyy")));
                fld(cdsContaPagar, "VRORIGPAG").setAsFloat(dup.vDup);
                cdsContaPagar.post();
            }
            cdsContaPagar.first();
        }
        cdsItensEst.first();
    } catch (...) {
        before.restore(*this);
        // The document's controls follow the party again; the fields stay as
        // they were put back (Enable_Componentes would clear them).
        const bool party = !Text_Forn().isEmpty();
        for (QWidget *w : std::initializer_list<QWidget *>{dbeValorDoc, dbeDoc, dlcSerie, lblVrDoc, lblDtEmissao,
                                                           lblNDoc, lblSerie})
            w->setEnabled(party);
        dbdEmissao->setEnabled(party && !dbeDoc->isReadOnly());
        VrDoc_Color();
        showFormPage();
        throw;
    }
    showFormPage();
    dbeDescricao->setFocus(Qt::OtherFocusReason);
}

} // namespace est11000
