/*
 * Turns the branch's stock parameters into a range of dates and tests an entry date against it.
 * fromParamEstoque copies the settings, stockDateWindow resolves the flags and day counts into two
 * optional limits, and contains then needs only the processing date and those limits.
 */
#include "date_window.h"

#include <cmath>

namespace est11000 {

namespace {

QDateTime orZero(const QDateTime &d)
{
    return d.isValid() ? d : est::zeroDate();
}

// The whole day of P moved by a number of days.
QDateTime wholeDay(const QDateTime &p, double days)
{
    // The time is dropped and fractions round to the nearest day: 10 March 15:00 moved by -5 gives
    // 5 March 00:00.
    return QDateTime(p.date().addDays(std::llround(days)), QTime(0, 0));
}

bool open(const QString &flag)
{
    return flag != QLatin1String("N");
}

} // namespace

StockDateSettings StockDateSettings::fromParamEstoque(const est::ClientDataSet &ds)
{
    StockDateSettings s;
    // The defaults returned here are not a closed window: empty flags count as open, with zero
    // days.
    if (!ds.active() || ds.isEmpty())
        return s;
    auto text = [&](const char *name) { return ds.fieldByName(QLatin1String(name)).asString(); };
    auto number = [&](const char *name) { return ds.fieldByName(QLatin1String(name)).asFloat(); };
    s.idLancDtMen = text("IDLANCDTMEN");
    s.idLancDtMai = text("IDLANCDTMAI");
    s.idLancDtMenFil = text("IDLANCDTMENFIL");
    s.idLancDtMaiFil = text("IDLANCDTMAIFIL");
    s.nrDiasEntr = number("NRDIASENTR");
    s.nrDiasEntrPd = number("NRDIASENTRPD");
    s.nrDiasEntrFil = number("NRDIASENTRFIL");
    s.nrDiasEntrPdFil = number("NRDIASENTRPDFIL");
    return s;
}

DateWindow stockDateWindow(const StockDateSettings &s, const QDateTime &processDate)
{
    DateWindow w;
    w.processDate = orZero(processDate);
    // The first open flag settles the limit without comparing day counts: 2 "FIL" days beat 30
    // general ones.
    if (open(s.idLancDtMenFil))
        w.earliest = wholeDay(w.processDate, -s.nrDiasEntrFil);
    else if (open(s.idLancDtMen))
        w.earliest = wholeDay(w.processDate, -s.nrDiasEntr);
    if (open(s.idLancDtMaiFil))
        w.latest = wholeDay(w.processDate, s.nrDiasEntrPdFil);
    else if (open(s.idLancDtMai))
        w.latest = wholeDay(w.processDate, s.nrDiasEntrPd);
    return w;
}

bool DateWindow::contains(const QDateTime &entryDate) const
{
    const QDateTime e = orZero(entryDate);
    // Times count: with P at 10 March 15:00, an entry at 09:00 that day is before P and falls
    // under earliest.
    if (e < processDate)
        return earliest && e >= *earliest;
    return latest ? e <= *latest : e == processDate;
}

} // namespace est11000
