#pragma once
// The stored entries of a branch as the print reads them: header, sending
// party, items and installments, read with bound SELECTs only on the
// connection it is given (the host's).
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace est12000 {

struct PrintItem {
    QString cdArvProd, nmProduto, sgUnidade;
    double quantity = 0, unitValue = 0, totalValue = 0;
};

struct PrintInstallment {
    QString sequence;
    double days = 0;
    QDateTime due;
    double value = 0;
    QString status;  // "A" open, "B" settled
    QString bankSlip; // NRLANBOLPAG: the bank payment form issued for it
};

struct PrintEntry {
    QString cdFilial, nrLancEstq, dsLancEstq;
    QDateTime dtLancEstq, dtEmissao;
    QString nrNotaFisc, cdSerieEntr, nrLanctoNf;
    QString partyKind;       // IDORIGDESTNF: "F", "C", "L" or empty
    QString partyCode;       // CDFORNECED, CDCLIENTE or CDFILIEMIT
    QString partyName;
    QString personKind;      // IDTPIJURNF
    QString registration;    // NRINSJURNF, stored without punctuation
    bool hasDocumentValue = false;
    double documentValue = 0;
    QList<PrintItem> items;
    QList<PrintInstallment> installments;

    double itemsTotal() const;
    double installmentsTotal() const;
};

// What to print: one branch, and either an interval of entry numbers or of
// entry dates (whole days, both ends included).
struct PrintRange {
    QString branch;
    bool byDate = false;
    QString fromEntry, toEntry;
    QDateTime fromDate, toDate;
};

struct PrintBranch {
    QString code, name;
};

// The branch's code and name (empty name: unknown branch).
PrintBranch readBranch(const QSqlDatabase &db, const QString &code);
// The entries of the range in entry-number order. Throws est::Error with the
// driver's message when a query fails.
QList<PrintEntry> readEntries(const QSqlDatabase &db, const PrintRange &range);

} // namespace est12000
