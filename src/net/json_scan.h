#pragma once
// Finds the extent of JSON values in a text without building them, so that a
// large result can be handed on as text and parsed once, by whoever loads it.
// Only the structure is checked (strings, nesting, separators); scalars are
// taken as they stand and checked by the later parse.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace est {

struct JsonSpan {
    qsizetype begin = -1;
    qsizetype end = -1; // one past the last byte
    bool isValid() const { return begin >= 0; }
    QByteArrayView in(QByteArrayView text) const { return text.sliced(begin, end - begin); }
};

// The top-level members of an object text, as (raw key, value span).
// False when the text is not one well-formed object.
bool scanObjectMembers(QByteArrayView text, QList<QPair<QByteArray, JsonSpan>> &members);
// The elements of an array text. False when the text is not one well-formed array.
bool scanArrayElements(QByteArrayView text, QList<JsonSpan> &elements);
// The first non-blank byte of a text, or 0.
char firstSignificant(QByteArrayView text);

} // namespace est
