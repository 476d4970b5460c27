/*
 * Parses a code picture once, in the constructor, into running totals of mask characters, one
 * total per level; TamAcNivel then only reads that list. Separators are not counted, so the
 * lengths fit codes stored without them.
 */
#include "suite/picture.h"

#include "data/errors.h"

namespace est {

namespace {
bool isMaskChar(QChar c) {
    switch (c.unicode()) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}
bool isDirective(QChar c) { return c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!'); }
} // namespace

TDBPicture::TDBPicture(const QString &picture) : m_picture(picture) {
    const QString mask = picture.section(QLatin1Char(';'), 0, 0);
    int total = 0;
    bool inLevel = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // inLevel is left alone, so a directive does not split a level: "9>9" is one level of
        // length 2.
        if (isDirective(c))
            continue;
        if (c == QLatin1Char('\\')) { // escaped literal: a separator
            // Skips the escaped character too; otherwise the 9 in "\9" would count as a mask
            // character.
            ++i;
            inLevel = false;
            continue;
        }
        if (isMaskChar(c)) {
            ++total;
            // The first character of a run opens an entry and the following ones raise it:
            // "99.99.99" ends as 2, 4, 6.
            if (inLevel)
                m_accumulated.back() = total;
            else
                m_accumulated.append(total);
            inLevel = true;
        } else {
            inLevel = false;
        }
    }
}

int TDBPicture::TamAcNivel(const QString &level) const {
    bool ok = false;
    const int n = level.trimmed().toInt(&ok);
    // With three levels "0" to "3" pass, while "4", "-1" and "x" throw.
    if (!ok || n < 0 || n > GetTtNiveis())
        throw Error(QStringLiteral("Nível %1 inexistente na máscara \"%2\".").arg(level, m_picture));
    return n == 0 ? 0 : m_accumulated.at(n - 1);
}

} // namespace est
