/*
 * Turns the text of a selection list into its values in one left-to-right pass over a single
 * index. Each turn of the outer loop reads one value, quoted or bare, steps over the comma behind
 * it and keeps the value only if something is left after trimming.
 */
#include "appserver/list_text.h"

#include "data/errors.h"

namespace est::appserver {

QStringList parseListText(const QString &text) {
    QStringList values;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    while (i < n) {
        skipBlanks();
        if (i >= n)
            break;
        QString value;
        if (text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote and reading goes on; a single one
                    // closes the value. In 'O''X' the pair yields O'X.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                throw Error(QStringLiteral("Lista de seleção malformada: aspas sem fechamento."));
            skipBlanks();
            if (i < n && text[i] != QLatin1Char(','))
                throw Error(QStringLiteral("Lista de seleção malformada: texto após as aspas."));
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(','))
                ++i;
            value = text.mid(start, i - start).trimmed();
        }
        // Taking the comma here also moves past an empty value: in A,,B the second turn reads
        // nothing, steps over the comma and adds nothing.
        if (i < n && text[i] == QLatin1Char(','))
            ++i;
        value = value.trimmed();
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

} // namespace est::appserver
