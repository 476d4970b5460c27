/*
 * Cuts a script in one pass, gathering characters in current until the terminator appears. flush
 * then either stores the statement or, for SET TERM, changes the terminator and stores nothing.
 * Comments and quoted parts are consumed before the terminator test, so a terminator inside them
 * splits nothing.
 */
#include "sql_script.h"

#include <QRegularExpression>

namespace est {

QStringList splitSqlScript(const QString &script) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        const auto m = setTerm.match(s);
        // "SET TERM ^ ;" arrives here as "SET TERM ^" and makes "^" the terminator; "SET TERM ; ^"
        // later restores ";".
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements.append(s);
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const int eol = script.indexOf(QLatin1Char('\n'), i);
            // Stops just before the newline, which the loop then copies, so the words around a
            // comment stay apart.
            i = (eol < 0 ? n : eol) - 1;
            continue;
        }
        if (c == QLatin1Char('\'') ||
            (c == QLatin1Char('$') && i + 1 < n && script[i + 1] == QLatin1Char('$'))) {
            const QString quote = c == QLatin1Char('$') ? QStringLiteral("$$") : QStringLiteral("'");
            // A doubled quote needs no case: 'it''s' is read as two neighbouring literals and
            // copied unchanged. An unclosed quote takes the rest of the script.
            const int end = script.indexOf(quote, i + int(quote.size()));
            const int stop = end < 0 ? n : end + int(quote.size());
            current += QStringView(script).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            flush();
            i += int(terminator.size()) - 1;
            continue;
        }
        current += c;
    }
    // The last statement may lack a terminator.
    flush();
    return statements;
}

} // namespace est
