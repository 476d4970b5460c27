/*
 * Raises a branch's counter row in NUMERACAO and returns the new value as zero-padded text.
 * Engines other than Firebird raise and read in one UPDATE with RETURNING, while Firebird raises
 * first and selects the value afterwards. Both paths meet at the insert, which opens the counter
 * at 1 when there was no row to raise.
 */
#include "appserver/writes/numbering.h"

#include "appserver/sql_util.h"
#include "data/errors.h"
#include "db/connection.h"

namespace est::appserver {

QString nextNumber(CallContext &c, const QString &cdFilial, const QString &sequence, int width) {
    const QVariantList key{textValue(cdFilial), textValue(sequence)};
    // Stays 0 when the RETURNING update yields no row, so both engine paths reach the insert
    // through the same test.
    int raised = 0;
    // One round trip where the engine answers the raised value itself.
    if (engineOf(c.db) != DbEngine::Firebird) {
        Statement up = c.run(QStringLiteral("UPDATE NUMERACAO SET NRULTIMO = NRULTIMO + 1"
                                            " WHERE CDFILIAL = ? AND CDNUMERACAO = ? RETURNING NRULTIMO"),
                             key);
        if (up.next())
            return QStringLiteral("%1").arg(up.value(0).toLongLong(), width, 10, QLatin1Char('0'));
    } else {
        Statement up = c.run(QStringLiteral("UPDATE NUMERACAO SET NRULTIMO = NRULTIMO + 1"
                                            " WHERE CDFILIAL = ? AND CDNUMERACAO = ?"),
                             key);
        raised = up.query().numRowsAffected();
    }
    if (raised == 0) {
        // The branch's first number of this sequence. A concurrent first
        // insert makes this one fail as a duplicate, and the call runs again.
        try {
            c.run(QStringLiteral("INSERT INTO NUMERACAO (CDFILIAL, CDNUMERACAO, NRULTIMO) VALUES (?, ?, 1)"),
                  key);
        } catch (const SqlError &e) {
            if (e.uniqueViolation())
                throw TransactionConflict(e.message(), e.nativeCode());
            throw;
        }
        // The width pads but does not cut: with width 10, 1 becomes 0000000001, and a number of
        // eleven digits comes out with all eleven.
        return QStringLiteral("%1").arg(1, width, 10, QLatin1Char('0'));
    }
    Statement q =
        c.run(QStringLiteral("SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = ? AND CDNUMERACAO = ?"), key);
    if (!q.next())
        throw Error(QStringLiteral("Numeração %1 da filial %2 não encontrada.").arg(sequence, cdFilial));
    return QStringLiteral("%1").arg(q.value(0).toLongLong(), width, 10, QLatin1Char('0'));
}

} // namespace est::appserver
