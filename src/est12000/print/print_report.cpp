/*
 * Builds the report as one HTML string and lays it out through QTextDocument. reportHtml wraps
 * each entry's HTML in a page block, and entryHtml assembles it from small helpers that escape
 * stored text and format values. writePdf turns the string into a document and hands it to
 * printReport, which sets up the page and prints. Numbers follow a fixed Brazilian locale, while
 * the pictures for registrations and product codes are asked of the suite when the HTML is built.
 */
#include "print/print_report.h"

#include "data/edit_mask.h"
#include "suite/consiste.h"
#include "suite/host_state.h"

#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace est12000 {

namespace {

// Built once and named explicitly, so the printed numbers do not depend on the locale of the
// machine.
const QLocale &brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Stored text goes into HTML, where a name holding an ampersand or an angle bracket would
// otherwise be read as markup.
QString esc(const QString &s) {
    return s.toHtmlEscaped();
}

QString cell(const QString &text, bool right = false) {
    return right ? QStringLiteral("<td align=\"right\">%1</td>").arg(esc(text))
                 : QStringLiteral("<td>%1</td>").arg(esc(text));
}

QString headCell(const QString &text, bool right = false) {
    return right ? QStringLiteral("<th align=\"right\">%1</th>").arg(esc(text))
                 : QStringLiteral("<th align=\"left\">%1</th>").arg(esc(text));
}

// A label and its value kept on one line.
QString field(const QString &label, const QString &value) {
    // Both texts go into one arg() call, which replaces the two places in a single pass. With
    // chained calls, a label containing "%2" would have the value put inside it.
    return QStringLiteral("<span style=\"white-space: nowrap;\"><b>%1:</b> %2</span>&nbsp;&nbsp;&nbsp; ")
        .arg(esc(label), esc(value));
}

QString entryHtml(const PrintEntry &e) {
    QString h;
    h += QStringLiteral("<h3>Lançamento %1</h3>").arg(esc(e.nrLancEstq));
    h += QStringLiteral("<p>") + field(QStringLiteral("Data de Entrada"), formatDate(e.dtLancEstq));
    if (!e.dsLancEstq.isEmpty())
        h += field(QStringLiteral("Descrição"), e.dsLancEstq);
    h += QStringLiteral("</p><p>");
    // Only when kind and registration are both empty is the party line replaced by this note. With
    // just one of them empty the party is still printed.
    if (e.partyKind.isEmpty() && e.registration.isEmpty()) {
        h += field(QStringLiteral("Parte"), QStringLiteral("(sem documento fiscal)"));
    } else {
        // A branch is shown with its code before the registration, as in "0001 - " followed by the
        // registration and the name; clients and suppliers show no code.
        const QString id = e.partyKind == QLatin1String("L")
                               ? e.partyCode + QStringLiteral(" - ") +
                                     maskedRegistration(e.personKind, e.registration)
                               : maskedRegistration(e.personKind, e.registration);
        h += field(partyCaption(e.partyKind), id + QStringLiteral(" ") + e.partyName);
    }
    h += QStringLiteral("</p><p>");
    h += field(QStringLiteral("Documento"), e.nrNotaFisc);
    h += field(QStringLiteral("Série"), e.cdSerieEntr);
    h += field(QStringLiteral("Data de Emissão"), formatDate(e.dtEmissao));
    // A NULL value leaves the field blank, while a stored zero prints "0,00".
    h += field(QStringLiteral("Valor Documento"), e.hasDocumentValue ? formatAmount(e.documentValue) : QString());
    h += QStringLiteral("</p>");

    h += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    h += headCell(QStringLiteral("Código")) + headCell(QStringLiteral("Produto")) + headCell(QStringLiteral("UN")) +
         headCell(QStringLiteral("Quantidade"), true) + headCell(QStringLiteral("Valor Unitário"), true) +
         headCell(QStringLiteral("Valor Total"), true) + QStringLiteral("</tr>");
    for (const PrintItem &i : e.items)
        h += QStringLiteral("<tr>") + cell(productCode(i.cdArvProd)) + cell(i.nmProduto) + cell(i.sgUnidade) +
             cell(formatQuantity(i.quantity), true) + cell(formatAmount(i.unitValue), true) +
             cell(formatAmount(i.totalValue), true) + QStringLiteral("</tr>");
    h += QStringLiteral("</table>");

    // An entry without installments gets neither this table nor the installment total further
    // down.
    if (!e.installments.isEmpty()) {
        h += QStringLiteral("<p><b>Vencimentos</b></p>");
        h += QStringLiteral("<table width=\"70%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
        h += headCell(QStringLiteral("Parcela")) + headCell(QStringLiteral("Dias"), true) +
             headCell(QStringLiteral("Vencimento")) + headCell(QStringLiteral("Valor"), true) +
             headCell(QStringLiteral("Situação")) + QStringLiteral("</tr>");
        // Days arrive as a double and are cut to a whole number, so 30.9 would print as "30".
        for (const PrintInstallment &i : e.installments)
            h += QStringLiteral("<tr>") + cell(i.sequence) + cell(brazil().toString(qint64(i.days)), true) +
                 cell(formatDate(i.due)) + cell(formatAmount(i.value), true) + cell(installmentStatus(i)) +
                 QStringLiteral("</tr>");
        h += QStringLiteral("</table>");
    }

    // The totals add the stored values and round only the result. Three items of 0.004 each print
    // "0,00", yet their total of 0.012 prints "0,01".
    h += QStringLiteral("<p>") + field(QStringLiteral("Total dos Itens"), formatAmount(e.itemsTotal()));
    if (!e.installments.isEmpty())
        h += field(QStringLiteral("Total dos Vencimentos"), formatAmount(e.installmentsTotal()));
    h += QStringLiteral("</p>");
    return h;
}

} // namespace

QString formatAmount(double value) {
    return brazil().toString(value, 'f', 2);
}

QString formatQuantity(double value) {
    return brazil().toString(value, 'f', 3);
}

QString formatDate(const QDateTime &date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// An empty registration returns before the mask is applied, so it prints as nothing rather than as
// a picture without digits.
QString maskedRegistration(const QString &personKind, const QString &registration) {
    const QString picture = est::PictPess(personKind);
    if (picture.isEmpty() || registration.isEmpty())
        return registration;
    return est::EditMask(picture).format(registration);
}

// Without a picture for kind 0 the code is printed as stored.
QString productCode(const QString &cdArvProd) {
    const QString picture = est::DBPict(0);
    return picture.isEmpty() ? cdArvProd : est::EditMask(picture).format(cdArvProd);
}

// "F", empty and unknown kinds all give the supplier caption. This matches readEntries, which
// takes the supplier's columns for the same kinds, so the two must change together.
QString partyCaption(const QString &partyKind) {
    if (partyKind == QLatin1String("C"))
        return QStringLiteral("Cliente");
    if (partyKind == QLatin1String("L"))
        return QStringLiteral("Filial emitente");
    return QStringLiteral("Fornecedor");
}

// Only the first letter of the status counts. For "B" the bank slip is not looked at; for "A" a
// blank slip gives "Em aberto" and a filled one "Liberado". Any other status is printed as stored.
QString installmentStatus(const PrintInstallment &installment) {
    if (installment.status.startsWith(QLatin1Char('B')))
        return QStringLiteral("Baixado");
    if (installment.status.startsWith(QLatin1Char('A')))
        return installment.bankSlip.trimmed().isEmpty() ? QStringLiteral("Em aberto") : QStringLiteral("Liberado");
    return installment.status;
}

// The title is repeated at the top of each entry's page. The first block carries no page break,
// which would otherwise leave an empty page in front: three entries make two breaks. With no
// entries the loop adds nothing, and the report is the title and one message.
QString reportHtml(const PrintBranch &branch, const QList<PrintEntry> &entries) {
    QString h = QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans'; font-size: 9pt;\">");
    const QString title = QStringLiteral("<h2>Lançamentos de Entrada</h2><p>%1</p>")
                              .arg(field(QStringLiteral("Filial"), branch.code + QStringLiteral(" - ") + branch.name));
    if (entries.isEmpty())
        h += title + QStringLiteral("<p>Nenhum lançamento no intervalo informado.</p>");
    for (int i = 0; i < entries.size(); ++i) {
        // Each entry on a page of its own.
        h += i == 0 ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before: always;\">");
        h += title + entryHtml(entries[i]) + QStringLiteral("</div>");
    }
    return h + QStringLiteral("</body></html>");
}

void printReport(QTextDocument &document, QPagedPaintDevice &device) {
    // Size and margins are set before print(), which lays the text out on the page the device has
    // at that moment.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    document.print(&device);
}

// Opening truncates the file, so an earlier report at the same path is gone even when a later step
// fails. error may be null; it is written only on failure.
bool writePdf(const PrintBranch &branch, const QList<PrintEntry> &entries, const QString &path,
              QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The writer works on the file through a pointer, so this block ends its life before the
        // file is closed.
        QPdfWriter pdf(&file);
        pdf.setTitle(QStringLiteral("Lançamentos de Entrada - Filial %1").arg(branch.code));
        pdf.setCreator(QStringLiteral("EST12000"));
        pdf.setResolution(300);
        QTextDocument document;
        document.setHtml(reportHtml(branch, entries));
        printReport(document, pdf);
    }
    file.close();
    // Checked after close(), which flushes what is still buffered: a full disk may show up only at
    // that point.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace est12000
