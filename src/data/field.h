#pragma once
// A field of a ClientDataSet: its definition and access to the value of the
// dataset's current record (or of the record being calculated).
#include "packet.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace est {

class ClientDataSet;

// Definition of a field, used to build a dataset and to describe it in packets.
struct FieldSpec {
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0;                   // strings: maximum length (20 when 0)
    QString label;                  // display label; the name when empty
    bool visible = true;            // hidden fields are left out of automatic grids
    bool calculated = false;        // filled by the dataset's onCalcFields, never stored
    bool required = false;          // post refuses a null value
    bool fixedLength = false;       // fixed-length string
    bool inDelta = true;            // false: kept out of Delta and Data packets
    QString displayFormat;          // "#####0.000", "###0.00", "#,##0.00": pt-BR separators
    QString editMask;               // ">aaaa;0; ", "9999999;0; ", registration pictures
    std::optional<double> minValue; // numeric range; an assignment outside it is refused
    std::optional<double> maxValue;
    int displayWidth = 0; // informative ("width" of the field definitions)
    int precision = 0;    // informative
};

class Field {
public:
    // Validate runs after the new value is in the record buffer (so the handler
    // reads it through the field) and before it is kept; a throw restores the old value.
    using ValidateHandler = std::function<void(Field &)>;
    // GetText: (field, text out, displayText?) — display=false asks for the edit text.
    using GetTextHandler = std::function<void(Field &, QString &, bool)>;
    using SetTextHandler = std::function<void(Field &, const QString &)>;

    Field(ClientDataSet *owner, FieldSpec spec, int index);

    ClientDataSet *dataSet() const { return m_owner; }
    const FieldSpec &spec() const { return m_spec; }
    int index() const { return m_index; }
    const QString &fieldName() const { return m_spec.name; }
    FieldKind kind() const { return m_spec.kind; }
    int size() const;
    QString displayLabel() const { return m_spec.label.isEmpty() ? m_spec.name : m_spec.label; }
    bool isVisible() const { return m_spec.visible; }
    void setVisible(bool v) { m_spec.visible = v; }
    bool isCalculated() const { return m_spec.calculated; }
    bool isRequired() const { return m_spec.required; }
    void setRequired(bool v) { m_spec.required = v; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }
    const QString &editMask() const { return m_spec.editMask; }
    void setEditMask(const QString &m) { m_spec.editMask = m; }
    const QString &displayFormat() const { return m_spec.displayFormat; }
    void setDisplayFormat(const QString &f) { m_spec.displayFormat = f; }

    // Value of the current record. Setters need edit/insert state (or the
    // calc-fields state for calculated fields); they run the range check,
    // then the validate handler, then notify the data sources.
    QVariant value() const;
    void setValue(const QVariant &v);
    bool isNull() const;
    void clear() { setValue(QVariant()); }
    QString asString() const; // null -> ""
    void setAsString(const QString &s);
    double asFloat() const; // null -> 0
    void setAsFloat(double d);
    qint64 asInteger() const; // null -> 0
    void setAsInteger(qint64 i);
    QDateTime asDateTime() const; // null -> invalid QDateTime
    void setAsDateTime(const QDateTime &d);
    bool asBoolean() const; // null -> false
    void setAsBoolean(bool b);

    // Value the record had when it was loaded or last merged (null for a new row).
    QVariant oldValue() const;

    // Texts as controls show and take them. displayText applies the get-text
    // handler or else the display format (numbers) / dd/MM/yyyy (dates);
    // editText is the plain value text; setText applies the set-text handler
    // or else parses the text for the field's kind (pt-BR decimal comma).
    QString displayText() const;
    QString editText() const;
    void setText(const QString &text);

    ValidateHandler onValidate;
    GetTextHandler onGetText;
    SetTextHandler onSetText;

private:
    friend class ClientDataSet;
    ClientDataSet *m_owner;
    FieldSpec m_spec;
    int m_index;
    bool m_readOnly = false;
};

// Formatting shared by fields, controls and grids.
// Display format of a number, pt-BR: "#,##0.00" of 1234.5 -> "1.234,50".
QString formatFloat(double value, const QString &displayFormat);
// Parses a number typed by an operator: "1.234,50", "1234,5", "1234.5". Throws Error.
double parseFloat(const QString &text);
// The mask's text applied to a raw value, e.g. ("99.999.999/9999-99;0;_", "11222333000181")
// -> "11.222.333/0001-81"; (">aaaa;0; ", "ab1") -> "AB1".
QString FormatMaskText(const QString &editMask, const QString &value);
// The raw value an operator's masked text stands for, honouring the ";0"/";1" part.
QString maskedTextToValue(const QString &editMask, const QString &text);
// A float as an edit text: up to 15 significant digits, decimal comma, no grouping.
QString floatToText(double value);
// A date as dd/MM/yyyy, with " hh:mm:ss" when the time is not midnight; "" when invalid.
QString dateTimeToText(const QDateTime &d);
// Parses dd/MM/yyyy (also d/M/yy, with an optional time, or the wire form). Throws Error.
QDateTime textToDateTime(const QString &text);
// A classic date display format ("dd/mm/yyyy hh:nn") in QDateTime::toString terms.
QString classicToQtDateFormat(const QString &format);
// The widest display text of a numeric or date field: every digit its
// format can show for the field's range (nine whole digits when no range or
// precision says), the sign when it may be negative, a full date and time.
// Empty for strings and booleans, whose width is their size.
QString widestDisplayText(const FieldSpec &spec);

} // namespace est
