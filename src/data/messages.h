/*
 * Builds the Portuguese error texts of the dataset layer as ready QString values. The functions
 * about a data set as a whole, its state or its packets pass their text through prefixed, which
 * puts the data set's name in front. Those about a single field's value take the field's label, or
 * the text that failed to convert, and add no prefix. Nothing here throws or keeps state: the
 * caller picks the function, and what happens to the text is its own affair.
 */
#pragma once
// The dataset layer's own messages (the platform's, not a screen's catalogue).
#include <QString>

namespace est::msg {

// An unnamed data set yields the bare text, so no message starts with a stray colon. With the name
// "Clientes" the result reads "Clientes: " followed by the text.
inline QString prefixed(const QString &dataSet, const QString &text) {
    return dataSet.isEmpty() ? text : dataSet + QStringLiteral(": ") + text;
}
inline QString notEditing(const QString &dataSet) {
    return prefixed(dataSet, QStringLiteral("Conjunto de dados não está em modo de edição ou inserção"));
}
inline QString closed(const QString &dataSet) {
    return prefixed(dataSet,
                    QStringLiteral("Não é possível realizar esta operação em um conjunto de dados fechado"));
}
inline QString open(const QString &dataSet) {
    return prefixed(dataSet,
                    QStringLiteral("Não é possível realizar esta operação em um conjunto de dados aberto"));
}
inline QString empty(const QString &dataSet) {
    return prefixed(dataSet,
                    QStringLiteral("Não é possível realizar esta operação em um conjunto de dados vazio"));
}
inline QString deletedView(const QString &dataSet) {
    return prefixed(dataSet, QStringLiteral("Registros excluídos não podem ser alterados"));
}
// The field goes in through arg before prefixed joins the data set's name, so a % sign in that
// name is left as it stands.
inline QString fieldNotFound(const QString &dataSet, const QString &field) {
    return prefixed(dataSet, QStringLiteral("Campo '%1' não encontrado").arg(field));
}
inline QString duplicateField(const QString &dataSet, const QString &field) {
    return prefixed(dataSet, QStringLiteral("Campo '%1' definido mais de uma vez").arg(field));
}
inline QString fieldRequired(const QString &label) {
    return QStringLiteral("O campo '%1' deve ter um valor").arg(label);
}
inline QString fieldReadOnly(const QString &label) {
    return QStringLiteral("O campo '%1' não pode ser modificado").arg(label);
}
inline QString notCalcState(const QString &label) {
    return QStringLiteral("O campo '%1' não pode ser modificado durante o cálculo").arg(label);
}
// The four values go to one arg call, which replaces the markers in a single pass: a value that
// itself contains "%2" is not filled in again. Their order must match %1 to %4. The limits arrive
// as finished text, so number or date formatting belongs to the caller.
inline QString outOfRange(const QString &value, const QString &label, const QString &min,
                          const QString &max) {
    return QStringLiteral("%1 não é um valor válido para o campo '%2'. O intervalo permitido é de %3 a %4")
        .arg(value, label, min, max);
}
inline QString belowMin(const QString &value, const QString &label, const QString &min) {
    return QStringLiteral("%1 não é um valor válido para o campo '%2'. O valor mínimo permitido é %3")
        .arg(value, label, min);
}
inline QString aboveMax(const QString &value, const QString &label, const QString &max) {
    return QStringLiteral("%1 não é um valor válido para o campo '%2'. O valor máximo permitido é %3")
        .arg(value, label, max);
}
// The quotes around the rejected text keep an empty or blank entry visible, as ''.
inline QString invalidFloat(const QString &text) {
    return QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text);
}
inline QString invalidInteger(const QString &text) {
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}
inline QString invalidDate(const QString &text) {
    return QStringLiteral("'%1' não é uma data válida").arg(text);
}
inline QString invalidBoolean(const QString &text) {
    return QStringLiteral("'%1' não é um valor lógico válido").arg(text);
}
inline QString packetMissingField(const QString &dataSet, const QString &field) {
    return prefixed(dataSet, QStringLiteral("O pacote de dados não contém o campo '%1'").arg(field));
}
inline QString packetUnknownField(const QString &dataSet, const QString &field) {
    return prefixed(
        dataSet,
        QStringLiteral("O campo '%1' do pacote de dados não existe no conjunto de dados").arg(field));
}
inline QString packetKindMismatch(const QString &dataSet, const QString &field) {
    return prefixed(dataSet,
                    QStringLiteral("O tipo do campo '%1' no pacote de dados é incompatível").arg(field));
}
inline QString packetFieldsTwice(const QString &dataSet) {
    return prefixed(dataSet, QStringLiteral("O pacote de dados traz a lista de campos mais de uma vez"));
}
inline QString notBrowsing(const QString &dataSet) {
    return prefixed(dataSet, QStringLiteral("Não é possível acrescentar registros durante uma edição"));
}
// Takes a row index counted from zero and shows it counted from one: row 0 is reported as "A linha
// 1".
inline QString packetRowSize(const QString &dataSet, int row) {
    return prefixed(dataSet,
                    QStringLiteral("A linha %1 do pacote de dados não corresponde aos campos").arg(row + 1));
}

} // namespace est::msg
