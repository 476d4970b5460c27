/*
 * Judges the error rows of an answer and works out the dates, differences and keys used when an
 * entry is confirmed or deleted. The row-based functions find their rows and columns through
 * errorRow and errorValue, reading by row number from a const dataset. No state is kept between
 * calls. A closed dataset gives no refusal and no viewer keys. What acceptableRefusal returns has
 * the form answerRefuses takes as its accepted codes, so the first can feed a later call of the
 * second.
 */
#include "records/confirm_rules.h"

#include "data/client_dataset.h"
#include "data/field.h"
#include "records/entry_totals.h"

#include <algorithm>
#include <cmath>

namespace est11000 {

namespace {

QString text(const est::ClientDataSet &errors, int row, const char *column) {
    return errorValue(errors, row, column).toString();
}

} // namespace

// The result is an optional because row 0 is a valid hit: test whether it holds a value, not
// whether the number is nonzero.
std::optional<int> errorRow(const est::ClientDataSet &errors, const QString &code) {
    const est::Field *cdErro = errors.active() ? errors.findField(QStringLiteral("CDERRO")) : nullptr;
    if (!cdErro)
        return std::nullopt;
    for (int row = 0; row < errors.recordCount(); ++row)
        if (errors.valueAt(row, cdErro->index()).toString().compare(code, Qt::CaseInsensitive) == 0)
            return row;
    return std::nullopt;
}

// The row is passed on unchecked, so it must come from errorRow or lie below recordCount().
QVariant errorValue(const est::ClientDataSet &errors, int row, const char *column) {
    const est::Field *f = errors.findField(QLatin1String(column));
    return f ? errors.valueAt(row, f->index()) : QVariant();
}

bool answerRefuses(const est::ClientDataSet &errors, const QString &aceitos) {
    if (!errors.active() || errors.isEmpty())
        return false;
    static const char *const refusals[] = {"EST11000_1", "EST11000_2", "EST11000_3", "EST11000_4",
                                           "LIB00200_1", "LIB00200_2", "LIB00200_3", "LIB00200_4",
                                           // the NF-e's access key is on another entry
                                           "NFE_CHAVE"};
    for (const char *code : refusals) {
        // The marks on both sides keep a code from matching inside a longer one. With
        // "#LIB00200_3#" accepted, a LIB00200_3 row passes but a LIB00200_4 row still refuses.
        const QString token = QLatin1Char('#') + QLatin1String(code) + QLatin1Char('#');
        if (errorRow(errors, QLatin1String(code)) && !aceitos.contains(token, Qt::CaseInsensitive))
            return true;
    }
    // These two are tested without looking at aceitos, so no accepted token lets them through.
    return errorRow(errors, QStringLiteral("Almox_Erro")) || errorRow(errors, QStringLiteral("Local_Erro"));
}

// The "0" contains no marked code, so handing it to answerRefuses accepts nothing.
QString acceptableRefusal(const est::ClientDataSet &errors) {
    return errorRow(errors, QStringLiteral("LIB00200_3")) ? QString::fromLatin1(kAcceptIrregular)
                                                          : QStringLiteral("0");
}

StockDates confirmStockDates(const QString &idEstOnline, const QDateTime &entryDate,
                             const QDateTime &dtEvolEstoq, const QDateTime &dtProcessa) {
    if (idEstOnline == QLatin1String("N"))
        return {};
    // The processing day counts from midnight. Entry 12 March 09:00, reference 5 March and
    // processing 12 March 15:30 give a window from 5 March to 12 March 09:00, not 15:30.
    const QDateTime processDay(dtProcessa.date(), QTime(0, 0));
    return {std::min(entryDate, dtEvolEstoq), std::max({entryDate, processDay, dtEvolEstoq})};
}

StockDates deleteStockDates(const QString &idEstOnline, const QDateTime &entryDate,
                            const QDateTime &dtProcessa) {
    if (idEstOnline == QLatin1String("N"))
        return {};
    // The processing time is kept here: entry 12 March 09:00 and processing 12 March 15:30 end the
    // window at 15:30.
    return {entryDate, std::max(entryDate, dtProcessa)};
}

std::optional<double> installmentDifference(double documentValue, double installmentTotal) {
    if (installmentsMatchDocument(documentValue, installmentTotal))
        return std::nullopt;
    // Positive when the installments fall short: 100 against 90 gives 10, and 100 against 110
    // gives -10.
    return documentValue - installmentTotal;
}

QString formatAmount(double value) {
    return est::formatFloat(value, QStringLiteral("#,##0.00"));
}

QString monthKey(const QVariant &month) {
    bool ok = false;
    const double n = month.toString().trimmed().toDouble(&ok);
    // "3", "3.0" and " 03 " all become "3"; text that is no number comes back trimmed.
    return ok ? QString::number(qRound(n)) : month.toString().trimmed();
}

QStringList errorViewerKeys(const est::ClientDataSet &errors, const QString &kind, const QString &cdProdMovi,
                            const QString &cdProduto, const QString &dsProduto) {
    QStringList keys;
    if (!errors.active())
        return keys;
    const int rows = errors.recordCount();
    if (kind == QLatin1String("L")) {
        // Row order decides between the two codes: the first row holding either one ends the
        // search, and its key is the whole list.
        for (int row = 0; row < rows; ++row) {
            const QString code = text(errors, row, "CDERRO");
            if (code == QLatin1String("EST11000_1"))
                return {QStringLiteral("Doc_cad")};
            if (code == QLatin1String("LIB00200_4"))
                return {QStringLiteral("Invent_Pendente")};
        }
        return keys;
    }
    for (int row = 0; row < rows; ++row) {
        const QString code = text(errors, row, "CDERRO");
        const QString object = text(errors, row, "CDOBJETO");
        const QString object2 = text(errors, row, "CDOBJETO2");
        // Either object column may name the item, by its movement code or by its product code.
        const auto names = [&](const QString &v) { return v == cdProdMovi || v == cdProduto; };
        if (names(object2) || names(object)) {
            if (code == QLatin1String("EST11000_2"))
                keys << QStringLiteral("Prod_inativo");
            else if (code == QLatin1String("EST11000_4"))
                keys << QStringLiteral("Prod_NEst");
            else if (code == QLatin1String("LIB00200_3"))
                keys << QStringLiteral("Oper_Bloq");
            else if (code == QLatin1String("Almox_Erro") || code == QLatin1String("Local_Erro"))
                keys << code;
        }
        // A stock irregularity reported on the item's stock product (by its
        // tree code) belongs to the item too.
        if (code == QLatin1String("LIB00200_3") && dsProduto.left(object2.size()) == object2)
            keys << QStringLiteral("Oper_Bloq");
    }
    return keys;
}

} // namespace est11000
