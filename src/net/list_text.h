#pragma once
// The list text of a multi-selection, as the client writes it and the
// application server reads it: the key values of the chosen rows, each
// between single quotes, separated by commas, a quote inside a value doubled:
//
//     'A1','B2','D''AGUA'
//
// Nothing chosen is the empty text. Blanks around the quoted values are
// allowed when reading. The receiver parses the text back into values and
// binds each one as a query parameter; the text itself never goes into SQL.
#include "data/errors.h"

#include <QString>
#include <QStringList>

namespace est {

inline QString formatListText(const QStringList &values) {
    QString out;
    for (const QString &v : values) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += QLatin1Char('\'');
        out += QString(v).replace(QLatin1Char('\''), QLatin1String("''"));
        out += QLatin1Char('\'');
    }
    return out;
}

// Throws Error for a text that is not of that form.
inline QStringList parseListText(const QString &text) {
    QStringList values;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    auto fail = [] { throw Error(QStringLiteral("Lista de seleção inválida.")); };
    skipBlanks();
    if (i == n)
        return values;
    for (;;) {
        if (i >= n || text.at(i) != QLatin1Char('\''))
            fail();
        ++i;
        QString value;
        for (;;) {
            if (i >= n)
                fail(); // no closing quote
            const QChar c = text.at(i++);
            if (c != QLatin1Char('\'')) {
                value += c;
                continue;
            }
            if (i < n && text.at(i) == QLatin1Char('\'')) {
                value += c;
                ++i;
                continue;
            }
            break;
        }
        values << value;
        skipBlanks();
        if (i == n)
            return values;
        if (text.at(i) != QLatin1Char(','))
            fail();
        ++i;
        skipBlanks();
    }
}

} // namespace est
