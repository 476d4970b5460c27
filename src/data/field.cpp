/*
 * Converts values between the kinds a field can have and gives typed access to one column of a
 * dataset's record. A Field keeps no value itself: reads go through the owner by index, and the
 * typed getters convert what comes back. The typed setters and setText's default path all end in
 * setValue, which converts to the field's kind and then hands the result to the owner's
 * assignField. Text for the screen takes a separate path, where the get-text and set-text
 * handlers, when present, replace the default behaviour entirely.
 */
#include "field.h"

#include "client_dataset.h"
#include "dataset_internal.h"
#include "errors.h"
#include "messages.h"

#include <cmath>

namespace est {

namespace {

constexpr double msPerDay = 86400000.0;

QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool parseBool(const QString &text) {
    // Case and outer spaces do not matter, and both Portuguese and English words count. Blank text
    // is in neither list and throws, which is why convertToKind turns it into null beforehand.
    const QString t = text.trimmed().toUpper();
    static const QStringList yes = {
        QStringLiteral("TRUE"), QStringLiteral("T"),   QStringLiteral("S"), QStringLiteral("SIM"),
        QStringLiteral("Y"),    QStringLiteral("YES"), QStringLiteral("1"), QStringLiteral("VERDADEIRO")};
    static const QStringList no = {QStringLiteral("FALSE"), QStringLiteral("F"),    QStringLiteral("N"),
                                   QStringLiteral("NÃO"),   QStringLiteral("NAO"),  QStringLiteral("NO"),
                                   QStringLiteral("0"),     QStringLiteral("FALSO")};
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    throw Error(msg::invalidBoolean(text));
}

bool isText(const QVariant &v) {
    const int t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

// Bool is left out, so callers that accept it as a number test for it separately.
bool isNumber(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Days since the zero date, the classic numeric form of a date.
QDateTime daysToDate(double days) {
    // Rounding to whole milliseconds absorbs the inexact binary fraction of a day. For example,
    // 1.5 days is 129600000 ms, one day and twelve hours.
    return zeroDate().addMSecs(qint64(std::llround(days * msPerDay)));
}
double dateToDays(const QDateTime &d) {
    return double(zeroDate().msecsTo(d)) / msPerDay;
}

QString anyToString(const QVariant &v) {
    if (v.isNull())
        return {};
    // Floats, dates and booleans get their own text forms here because QVariant's own conversion
    // would not use the decimal comma, dd/MM/yyyy or "True" and "False".
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToText(v.toDouble());
    case QMetaType::QDateTime:
        return dateTimeToText(v.toDateTime());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return boolText(v.toBool());
    default:
        return v.toString();
    }
}

double anyToFloat(const QVariant &v) {
    if (v.isNull())
        return 0;
    if (isNumber(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    // A date counts as its days since the zero date, the inverse of daysToDate. Text that is not
    // blank goes to parseFloat, which may throw.
    if (v.typeId() == QMetaType::QDateTime)
        return dateToDays(v.toDateTime());
    const QString s = v.toString();
    return s.trimmed().isEmpty() ? 0 : parseFloat(s);
}

qint64 floatToInteger(double d, const QString &text) {
    // The limit lies just below the qint64 maximum of about 9.22e18, so llround cannot overflow;
    // NaN and infinity are refused as well. Halves round away from zero: 2.5 gives 3 and -2.5
    // gives -3. The text serves only the error message.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw Error(msg::invalidInteger(text));
    return std::llround(d);
}

QDateTime anyToDateTime(const QVariant &v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return normalizedLocal(v.toDateTime());
    case QMetaType::QDate:
        return localDateTime(v.toDate(), QTime(0, 0));
    default:
        break;
    }
    // A plain number is read as days since the zero date, so dates survive a trip through
    // anyToFloat to the millisecond.
    if (isNumber(v))
        return daysToDate(v.toDouble());
    const QString s = v.toString();
    return s.trimmed().isEmpty() ? QDateTime() : textToDateTime(s);
}

bool anyToBool(const QVariant &v) {
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool || isNumber(v))
        return v.toDouble() != 0;
    return parseBool(v.toString());
}

} // namespace

QVariant convertToKind(const QVariant &v, FieldKind kind) {
    // Null stays null for every kind. Blank text also becomes null, except for strings, which keep
    // it as text.
    if (v.isNull())
        return {};
    switch (kind) {
    case FieldKind::String:
        return anyToString(v);
    case FieldKind::Integer:
        if (isText(v)) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return {};
            const double d = parseFloat(s);
            // Typed text must be a whole number, so "2,5" is refused here, while a numeric 2.5
            // takes the path below and is rounded to 3.
            if (d != std::floor(d))
                throw Error(msg::invalidInteger(s));
            return QVariant::fromValue<qint64>(floatToInteger(d, s));
        }
        // These types skip the detour through double, which holds whole numbers exactly only up to
        // 2^53.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return QVariant::fromValue<qint64>(v.toLongLong());
        return QVariant::fromValue<qint64>(floatToInteger(anyToFloat(v), anyToString(v)));
    case FieldKind::Float:
        if (isText(v) && v.toString().trimmed().isEmpty())
            return {};
        return anyToFloat(v);
    case FieldKind::DateTime: {
        const QDateTime d = anyToDateTime(v);
        // An invalid date is turned into null, so the dataset never receives an invalid QDateTime
        // from here.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldKind::Boolean:
        if (isText(v) && v.toString().trimmed().isEmpty())
            return {};
        return anyToBool(v);
    }
    return {};
}

Field::Field(ClientDataSet *owner, FieldSpec spec, int index)
    : m_owner(owner), m_spec(std::move(spec)), m_index(index) {}

int Field::size() const {
    // A string field without a size gets 20, and setValue cuts to this same figure.
    if (m_spec.kind == FieldKind::String && m_spec.size <= 0)
        return 20;
    return m_spec.size;
}

QVariant Field::value() const {
    return m_owner->fieldValue(m_index);
}

void Field::setValue(const QVariant &v) {
    // Conversion comes first, so input that cannot be converted throws before the dataset is
    // touched.
    QVariant c = convertToKind(v, m_spec.kind);
    // Longer strings are cut to the field's size, as the classic datasets do.
    if (m_spec.kind == FieldKind::String && !c.isNull() && c.toString().size() > size())
        c = c.toString().left(size());
    // The owner stores the value; by now it is null or already of the field's kind, and a string
    // fits size().
    m_owner->assignField(*this, c);
}

bool Field::isNull() const {
    return value().isNull();
}

QString Field::asString() const {
    return anyToString(value());
}
void Field::setAsString(const QString &s) {
    setValue(QVariant(s));
}

double Field::asFloat() const {
    return anyToFloat(value());
}
void Field::setAsFloat(double d) {
    setValue(QVariant(d));
}

qint64 Field::asInteger() const {
    const QVariant v = value();
    // A stored 64-bit integer is returned exactly. Other values pass through double and are
    // rounded, with null giving 0; text that is no number throws.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return floatToInteger(anyToFloat(v), anyToString(v));
}
void Field::setAsInteger(qint64 i) {
    setValue(QVariant::fromValue<qint64>(i));
}

QDateTime Field::asDateTime() const {
    return anyToDateTime(value());
}
void Field::setAsDateTime(const QDateTime &d) {
    const QDateTime n = normalizedLocal(d);
    // An invalid date clears the field instead of raising an error.
    setValue(n.isValid() ? QVariant(n) : QVariant());
}

bool Field::asBoolean() const {
    return anyToBool(value());
}
void Field::setAsBoolean(bool b) {
    setValue(QVariant(b));
}

QVariant Field::oldValue() const {
    return m_owner->fieldOldValue(m_index);
}

QString Field::displayText() const {
    // The handler is asked before the null test, so it can supply text for a null value too. If it
    // leaves text alone, the result is empty. The const_cast is needed because handlers take a
    // non-const Field.
    if (onGetText) {
        QString text;
        onGetText(const_cast<Field &>(*this), text, true);
        return text;
    }
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_spec.kind) {
    case FieldKind::String:
        return m_spec.editMask.isEmpty() ? v.toString() : FormatMaskText(m_spec.editMask, v.toString());
    case FieldKind::Integer:
        return m_spec.displayFormat.isEmpty() ? v.toString()
                                              : formatFloat(v.toDouble(), m_spec.displayFormat);
    case FieldKind::Float:
        // Unlike integers, floats go through formatFloat even when the display format is empty.
        return formatFloat(v.toDouble(), m_spec.displayFormat);
    case FieldKind::DateTime:
        // The format must be translated first: in Qt's patterns "mm" means minutes, while the
        // classic form uses it for the month and "nn" for minutes.
        if (!m_spec.displayFormat.isEmpty())
            return v.toDateTime().toString(classicToQtDateFormat(m_spec.displayFormat));
        return dateTimeToText(v.toDateTime());
    case FieldKind::Boolean:
        return boolText(v.toBool());
    }
    return {};
}

QString Field::editText() const {
    if (onGetText) {
        QString text;
        // Passing false asks the handler for the edit text. Without a handler the value is shown
        // plainly, with neither display format nor edit mask.
        onGetText(const_cast<Field &>(*this), text, false);
        return text;
    }
    return asString();
}

void Field::setText(const QString &text) {
    // With a handler set, nothing is stored unless the handler does it. It should use setValue or
    // a typed setter, since calling setText again would re-enter it.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    if (m_spec.kind == FieldKind::DateTime) {
        // An empty date editor shows only its separators.
        QString bare = text;
        // "__/__/____ __:__" shrinks to spaces and so clears the field; passed on as it is, it
        // would be parsed as a date. Only this test uses the stripped copy, and a real date is
        // parsed from the original text.
        bare.remove(u'/').remove(u':').remove(u'_');
        if (bare.trimmed().isEmpty()) {
            setValue(QVariant());
            return;
        }
    }
    // convertToKind does the parsing, so "1.234,50" typed into a float field is stored as 1234.5.
    setValue(QVariant(text));
}

} // namespace est
