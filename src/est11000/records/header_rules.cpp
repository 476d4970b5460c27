/*
 * Judges the entry header's values and answers with a catalogue key, where an empty string means
 * nothing is refused. The functions keep no state and do not call each other, so the caller
 * decides their order. The ones that take a dataset only read it.
 */
#include "records/header_rules.h"

#include "data/client_dataset.h"
#include "suite/consiste.h"

namespace est11000 {

namespace {

const QLatin1String kYes("S"), kNo("N");

} // namespace

// Only "N" counts as free: an empty IDBLOQUEADO is treated as blocked. A status other than A, C or
// E falls to STATUS_F.
QString statusBlockKey(const QString &idBloqueado, const QString &idStatus) {
    if (idBloqueado == kNo)
        return {};
    if (idStatus == QLatin1String("A") || idStatus == QLatin1String("C") || idStatus == QLatin1String("E"))
        return QStringLiteral("STATUS_") + idStatus;
    return QStringLiteral("STATUS_F");
}

bool hasErrorCode(const est::ClientDataSet &errors, const QString &code) {
    const est::Field *cdErro = errors.active() ? errors.findField(QStringLiteral("CDERRO")) : nullptr;
    if (!cdErro)
        return false;
    for (int row = 0; row < errors.recordCount(); ++row)
        if (errors.valueAt(row, cdErro->index()).toString().compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The product of quantity and value stays the same: 5 units at 24 with factor 12 become 60 at 2.
// The zero test also keeps the division below from running on 0.
StockUnits stockUnits(double qtTotLancto, double vrUniLancto, double vrFatoConv) {
    if (vrFatoConv == 0)
        return {qtTotLancto, vrUniLancto};
    return {qtTotLancto * vrFatoConv, vrUniLancto / vrFatoConv};
}

QString emptyFieldList(const est::ClientDataSet &header) {
    QString list;
    for (int i = 0; i < header.fieldCount(); ++i) {
        const est::Field &f = header.field(i);
        // A field that is not null can still show an empty text, so both are tested.
        if (f.isNull() || f.asString().isEmpty())
            list += f.fieldName() + QLatin1Char('|');
    }
    return list;
}

// The outright refusals come first and need both the branch and the general setting at "N". After
// them only the day limits are left to check; the same day always passes.
QString entryDateRefusal(const StockDateSettings &s, const QDateTime &processDate, const QDateTime &entryDate) {
    const QDate p = processDate.date(), e = entryDate.date();
    if (s.idLancDtMaiFil == kNo && s.idLancDtMai == kNo && e > p)
        return QStringLiteral("Data_Mai");
    if (s.idLancDtMenFil == kNo && s.idLancDtMen == kNo && e < p)
        return QStringLiteral("Data_Men");
    const QString outside = QStringLiteral("Data_M");
    if (e < p) {
        // The branch's own setting, when open, replaces the general one.
        const double days = s.idLancDtMenFil == kYes ? s.nrDiasEntrFil
                            : s.idLancDtMen == kYes  ? s.nrDiasEntr
                                                     : -1;
        // A limit of -1 means none applies. The last allowed day is included: with P on the 10th
        // and 3 days, the 7th passes and the 6th is refused. Fractions of a day are cut off.
        if (days >= 0 && e < p.addDays(-qint64(days)))
            return outside;
    } else if (e > p) {
        const double days = s.idLancDtMaiFil == kYes ? s.nrDiasEntrPdFil
                            : s.idLancDtMai == kYes  ? s.nrDiasEntrPd
                                                     : -1;
        if (days >= 0 && e > p.addDays(qint64(days)))
            return outside;
    }
    return {};
}

QString documentValueRefusal(const std::optional<double> &value, bool required) {
    if (!value)
        return required ? QStringLiteral("ValorDoc_inf") : QString();
    // Judged as a number: a zero written "00" is still zero.
    if (!(*value > 0))
        return QStringLiteral("ValorDoc_menor");
    return {};
}

QString documentNumber(const QString &typed, int length) {
    return est::Ajusta(est::RTrim(typed), length);
}

// The fraction is cut before the test, so 0.9 becomes 0 and gives 7, while 9 stays 9.
int documentDigits(double nrTamNumNfut) {
    const int digits = int(nrTamNumNfut);
    return digits > 0 ? digits : 7;
}

} // namespace est11000
