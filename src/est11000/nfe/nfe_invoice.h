#pragma once
// A supplier's electronic invoice (NF-e, layout 4.00) as plain values, and
// the reader that checks it before anything of the entry is touched.
//
//   NfeReadResult r = readNfe(bytes);
//   if (!r.error.isEmpty()) -> show r.error; the entry is left as it was
//   QString refusal = nfePartyRefusal(*r.invoice, parties);
//
// The reader never resolves a DTD or an external entity: a file that holds
// one is refused.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace est11000 {

struct NfeItem {
    int nItem = 0;
    QString cProd;
    QString cEan;  // empty when the invoice says "SEM GTIN" or nothing
    QString xProd;
    double qCom = 0;
    QString uCom;
    double vUnCom = 0;
    double vProd = 0;
};

struct NfeInstallment {
    QString nDup;
    QDate dVenc;
    double vDup = 0;
};

struct NfeInvoice {
    QString accessKey;   // the 44 digits of infNFe/@Id, without "NFe"
    QString issuerDoc;   // emit/CNPJ (14 digits) or emit/CPF (11 digits)
    QString issuerName;  // emit/xNome
    QString destDoc;     // dest/CNPJ or dest/CPF
    QString number;      // ide/nNF
    QString series;      // ide/serie
    QDateTime issuedAt;  // ide/dhEmi
    double productsTotal = 0; // total/ICMSTot/vProd
    double invoiceTotal = 0;  // total/ICMSTot/vNF
    QList<NfeItem> items;
    QList<NfeInstallment> installments;
};

struct NfeReadResult {
    std::optional<NfeInvoice> invoice;
    QString error; // the operator's message when the file is refused
};

NfeReadResult readNfe(const QByteArray &xml);

// The check digit of the first 43 digits of an access key (modulus 11,
// weights 2 to 9 from the right; remainders 0 and 1 give 0).
int accessKeyCheckDigit(const QString &first43);
// Empty when `key` is 44 digits whose last is their check digit, else why not.
QString accessKeyRefusal(const QString &key);

// What the invoice is checked against on the screen: the branch the entry is
// for and the supplier found by the issuer's document.
struct NfeParties {
    QString branchCode;
    QString branchDoc;    // the branch's CNPJ (FILIAL.NRINSJURFILI)
    QString supplierCode; // empty when no supplier has the issuer's document
};
// Empty when the invoice may be taken for these parties, else the message.
QString nfePartyRefusal(const NfeInvoice &invoice, const NfeParties &parties);

// "11.222.333/0001-81" / "389.174.520-60"; other texts as they are.
QString formatTaxDoc(const QString &digits);

} // namespace est11000
