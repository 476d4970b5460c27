#pragma once
// The date window of the branch's stock parameters: which entry dates, around
// a processing date, an existing entry may still be changed on.
//
// With P the processing date and E the entry date, E is inside when
//  - E is before P: the "FIL" setting (IDLANCDTMENFIL, NRDIASENTRFIL) rules
//    unless its flag is "N", else IDLANCDTMEN/NRDIASENTR unless "N"; E must not
//    be before the whole day of P minus the days. Both "N": never inside.
//  - E is on or after P: likewise IDLANCDTMAIFIL/NRDIASENTRPDFIL, else
//    IDLANCDTMAI/NRDIASENTRPD; E must not be after the whole day of P plus the
//    days. Both "N": only E equal to P is inside.
// A flag counts as closed only when it is exactly "N" (an empty flag opens).
// Day counts are read as whole numbers. A null date stands for the zero date.
#include "data/client_dataset.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace est11000 {

// The eight settings of the window, as cdsParamEstoque holds them.
struct StockDateSettings {
    QString idLancDtMen, idLancDtMai, idLancDtMenFil, idLancDtMaiFil;
    double nrDiasEntr = 0, nrDiasEntrPd = 0, nrDiasEntrFil = 0, nrDiasEntrPdFil = 0;

    // From the current row of cdsParamEstoque; all empty while it is closed or
    // empty (the parameters are not loaded yet).
    static StockDateSettings fromParamEstoque(const est::ClientDataSet &cdsParamEstoque);
};

struct DateWindow {
    QDateTime processDate;             // P
    std::optional<QDateTime> earliest; // dates before P are inside from here on; none: no date before P
    std::optional<QDateTime> latest;   // dates after P are inside up to here; none: only P itself

    bool contains(const QDateTime &entryDate) const;
};

DateWindow stockDateWindow(const StockDateSettings &settings, const QDateTime &processDate);

} // namespace est11000
