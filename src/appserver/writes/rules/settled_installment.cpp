// The deletion guard's refusal as an answer row. The guard (a trigger on
// CONTAPAGAR in each engine's schema) raises a text starting with
// "ORA-20501"; drivers wrap it in text of their own around it.
#include "appserver/writes/rules/rules.h"

namespace est::appserver {

std::optional<ErrorRow> settledInstallmentRefusal(const QString &databaseText) {
    static const QString code = QStringLiteral("ORA-20501");
    const qsizetype at = databaseText.indexOf(code);
    if (at < 0)
        return std::nullopt;
    QString text = databaseText.mid(at + code.size());
    // PostgreSQL adds its context on lines of their own, Firebird where the
    // trigger raised it after " - ".
    text = text.left(text.indexOf(QLatin1Char('\n')));
    text = text.left(text.indexOf(QLatin1String(" - At ")));
    if (text.startsWith(QLatin1Char(':')))
        text.remove(0, 1);
    return ErrorRow{code, text.trimmed().left(200), QString()};
}

} // namespace est::appserver
