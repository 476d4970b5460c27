#pragma once
// The printed page of stock entries: pt-BR texts of amounts, quantities,
// dates and registrations, the report as a rich-text document, and its PDF.
#include "print/print_data.h"

#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace est12000 {

// 1722.63 -> "1.722,63" (decimal comma, thousands dot, two decimals).
QString formatAmount(double value);
// Quantities with three decimals: 10 -> "10,000".
QString formatQuantity(double value);
QString formatDate(const QDateTime &date); // dd/MM/yyyy; "" when invalid
// The registration under the picture of its person kind ("J" CNPJ, "F" CPF);
// as stored for any other kind.
QString maskedRegistration(const QString &personKind, const QString &registration);
// The product's tree code under the host's product picture, as the screens
// show it ("020102" -> "02.01.02").
QString productCode(const QString &cdArvProd);
// "Fornecedor", "Cliente", "Filial emitente" by the party kind.
QString partyCaption(const QString &partyKind);
QString installmentStatus(const PrintInstallment &installment);

// The report of the entries, one entry per page, as HTML for QTextDocument.
QString reportHtml(const PrintBranch &branch, const QList<PrintEntry> &entries);
// Lays the report out on A4 pages of the device (a printer or PDF writer).
void printReport(QTextDocument &document, QPagedPaintDevice &device);
// Writes the report to a PDF file; false with the reason when it cannot.
bool writePdf(const PrintBranch &branch, const QList<PrintEntry> &entries, const QString &path,
              QString *error);

} // namespace est12000
