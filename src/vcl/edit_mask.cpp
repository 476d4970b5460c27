/*
 * Splits a classic edit mask into its parts, translates it for Qt and tells typed places from
 * literals. parseClassicMask() comes first in each of the other functions, which then walk the
 * mask characters themselves. Both walks must agree on which characters take up a place on screen,
 * because maskedTextIsBlank() matches the shown text to the positions by index.
 */
#include "vcl/edit_mask.h"

namespace est {

// For ">aaaa;0; " the mask is ">aaaa", the rest is "0; ", so literals are not saved and the blank
// is a space. Parts left out keep the defaults of ClassicMask.
ClassicMask parseClassicMask(const QString &editMask) {
    ClassicMask m;
    qsizetype i = 0;
    for (; i < editMask.size(); ++i) {
        const QChar c = editMask[i];
        // An escaped ';' does not end the mask. The backslash is kept because the later walks need
        // it to recognise the literal.
        if (c == QLatin1Char('\\') && i + 1 < editMask.size()) {
            m.mask += c;
            m.mask += editMask[++i];
            continue;
        }
        if (c == QLatin1Char(';'))
            break;
        m.mask += c;
    }
    if (i < editMask.size()) { // at ';'
        const QString rest = editMask.mid(i + 1);
        if (!rest.isEmpty())
            m.saveLiterals = rest[0] != QLatin1Char('0');
        const qsizetype semi = rest.indexOf(QLatin1Char(';'));
        if (semi >= 0 && semi + 1 < rest.size())
            m.blank = rest[semi + 1];
    }
    return m;
}

QString qtInputMask(const QString &editMask) {
    const ClassicMask m = parseClassicMask(editMask);
    // Otherwise an empty mask would come out as ";_", which is not an empty string.
    if (m.isEmpty())
        return QString();
    // Characters with a meaning in Qt masks; as classic literals they need a backslash, so 'D'
    // becomes "\D" and is not read as a digit place.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString out;
    for (qsizetype i = 0; i < m.mask.size(); ++i) {
        const QChar c = m.mask[i];
        switch (c.unicode()) {
        // 0 and 9 trade places, since Qt uses 9 for a required digit and 0 for an optional one:
        // "99/00" becomes "00/99;_".
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '#': out += QLatin1Char('#'); break;
        case '>': out += QLatin1Char('>'); break;
        case '<':
            // "<>" is one classic code, so it is tested before a lone '<' and both characters are
            // consumed.
            if (i + 1 < m.mask.size() && m.mask[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '!': break;
        case '\\':
            if (i + 1 < m.mask.size()) {
                out += QLatin1Char('\\');
                out += m.mask[++i];
            }
            break;
        default:
            if (qtSpecial.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    // Qt reads the character after the semicolon as the blank.
    out += QLatin1Char(';');
    out += m.blank;
    return out;
}

// Gives one entry per place on screen, not per mask character: ">a\-9" yields true, false, true.
QList<bool> maskInputPositions(const QString &editMask) {
    const ClassicMask m = parseClassicMask(editMask);
    QList<bool> out;
    for (qsizetype i = 0; i < m.mask.size(); ++i) {
        const QChar c = m.mask[i];
        switch (c.unicode()) {
        // Case switches and '!' show nothing, so they add no entry.
        case '>': case '<': case '!':
            break;
        case '\\':
            // The escaped character is skipped here and counted once, as a literal.
            ++i;
            out.append(false);
            break;
        case '0': case '9': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '#':
            out.append(true);
            break;
        default:
            out.append(false);
        }
    }
    return out;
}

bool maskedTextIsBlank(const QString &editMask, const QString &shownText) {
    const ClassicMask m = parseClassicMask(editMask);
    const QList<bool> input = maskInputPositions(editMask);
    for (qsizetype i = 0; i < shownText.size(); ++i) {
        const QChar c = shownText[i];
        // Text beyond the mask counts as typed, so a surplus character makes the result false.
        const bool isInput = i < input.size() ? input[i] : true;
        // A space counts as blank whatever blank character the mask names.
        if (isInput && c != m.blank && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace est
