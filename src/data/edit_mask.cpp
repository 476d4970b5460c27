/*
 * Parses a classic edit mask into a list of positions, then uses that list to format stored
 * values, to read masked text back and to build the matching Qt input mask. The constructor fills
 * the positions, the save flag and the blank character, and the other methods only read them.
 * format and toValue run in opposite directions, each with one cursor over the positions and one
 * over the characters. emptyText writes one character per position, so an index into its text is
 * also the pos that accepts and applyCase take.
 */
#include "edit_mask.h"

#include "field.h"

namespace est {

namespace {
// Splits "mask;save;blank" at the unescaped semicolons.
QStringList splitMask(const QString &mask) {
    QStringList parts;
    QString cur;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // The backslash stays in the part because the constructor decodes it later. Dropped here,
        // an escaped mask letter would turn back into a position code.
        if (c == u'\\' && i + 1 < mask.size()) {
            cur += c;
            cur += mask[++i];
        } else if (c == u';' && parts.size() < 2) {
            // At most two cuts are made, so a further semicolon stays in the third part.
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}
} // namespace

EditMask::EditMask(const QString &mask) {
    if (mask.isEmpty())
        return;
    const QStringList parts = splitMask(mask);
    // "mask;save;blank": the middle part is the save flag only when a third exists
    // or it is a single 0/1.
    const QString body = parts.value(0);
    // Only "0" turns literal saving off; any other second part, even an empty one, leaves it on.
    if (parts.size() >= 2)
        m_saveLiterals = parts[1].trimmed() != QLatin1String("0");
    if (parts.size() >= 3 && !parts[2].isEmpty())
        m_blank = parts[2][0];

    Case caseMode = Case::None;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        Position p;
        // The mode is stored before the switch, so a case mark affects only the positions after
        // it. The marks continue the for loop and so skip the append below.
        p.caseMode = caseMode;
        switch (c.unicode()) {
        case '!':
            continue;
        case '>':
            caseMode = Case::Upper;
            continue;
        case '<':
            // The pair has to be taken as one mark: read one by one, "<>" would end in upper case.
            if (i + 1 < body.size() && body[i + 1] == u'>') {
                ++i;
                caseMode = Case::None;
            } else {
                caseMode = Case::Lower;
            }
            continue;
        case '\\':
            p.kind = Kind::Literal;
            // The index moves past the escaped character so that it is not read again as a mask
            // code. A backslash that ends the mask stands for itself.
            p.literal = i + 1 < body.size() ? body[++i] : c;
            break;
        case '0':
            p.kind = Kind::Digit;
            p.required = true;
            break;
        case '9':
            p.kind = Kind::Digit;
            break;
        case '#':
            p.kind = Kind::DigitOrSign;
            break;
        case 'L':
            p.kind = Kind::Letter;
            p.required = true;
            break;
        case 'l':
            p.kind = Kind::Letter;
            break;
        case 'A':
            p.kind = Kind::AlphaNum;
            p.required = true;
            break;
        case 'a':
            p.kind = Kind::AlphaNum;
            break;
        case 'C':
            p.kind = Kind::Any;
            p.required = true;
            break;
        case 'c':
            p.kind = Kind::Any;
            break;
        case '_':
            p.kind = Kind::Literal;
            p.literal = u' ';
            break;
        default:
            p.kind = Kind::Literal;
            p.literal = c;
            break;
        }
        m_positions.append(p);
    }
}

bool EditMask::accepts(int pos, QChar c) const {
    if (pos < 0 || pos >= m_positions.size())
        return false;
    const Position &p = m_positions[pos];
    // The required flag plays no part here, and the blank character gets no exception: a digit
    // position refuses '_'.
    switch (p.kind) {
    case Kind::Literal:
        return c == p.literal;
    case Kind::Digit:
        return c.isDigit();
    case Kind::DigitOrSign:
        return c.isDigit() || c == u'+' || c == u'-';
    case Kind::Letter:
        return c.isLetter();
    case Kind::AlphaNum:
        return c.isLetterOrNumber();
    case Kind::Any:
        return true;
    }
    return false;
}

QChar EditMask::applyCase(int pos, QChar c) const {
    if (pos < 0 || pos >= m_positions.size())
        return c;
    switch (m_positions[pos].caseMode) {
    case Case::Upper:
        return c.toUpper();
    case Case::Lower:
        return c.toLower();
    case Case::None:
        break;
    }
    return c;
}

QString EditMask::format(const QString &value) const {
    // A mask made only of case marks, such as ">", has no positions either, so the value comes
    // back without case conversion.
    if (isEmpty())
        return value;
    QString out;
    out.reserve(m_positions.size());
    int vi = 0;
    const int n = int(value.size());
    // With "99.999;0;_" the value "123" gives "12.3__": the point is written without using up the
    // 3, and the two positions left show the blank. Value characters beyond the last position are
    // dropped, and none are checked with accepts.
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.kind == Kind::Literal) {
            out += p.literal;
            // A value saved with its literals carries them at their places.
            if (vi < n && value[vi] == p.literal)
                ++vi;
        } else {
            out += vi < n ? applyCase(i, value[vi++]) : m_blank;
        }
    }
    // With ">aaaa;0; " the value "ab1" first gives "AB1 " and is then cut to "AB1". Any other
    // blank character stays visible.
    if (m_blank == u' ') {
        // Trailing untyped positions are not text.
        qsizetype end = out.size();
        while (end > 0 && out[end - 1] == u' ')
            --end;
        out.truncate(end);
    }
    return out;
}

QString EditMask::toValue(const QString &text) const {
    if (isEmpty())
        return text;
    QString out;
    int ti = 0;
    const int n = int(text.size());
    for (int i = 0; i < m_positions.size() && ti < n; ++i) {
        const Position &p = m_positions[i];
        if (p.kind == Kind::Literal) {
            // A literal absent from the text uses up no character, so text typed without the
            // literals can be read too.
            if (text[ti] == p.literal)
                ++ti;
            if (m_saveLiterals)
                out += p.literal;
        } else {
            const QChar c = text[ti++];
            // A blank becomes a space so that later characters keep their places: "1_/34" under
            // "99/99;1;_" gives "1 /34".
            out += c == m_blank ? QChar(u' ') : applyCase(i, c);
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out[end - 1] == u' ')
        --end;
    out.truncate(end);
    // Literals alone are no value.
    if (m_saveLiterals) {
        // With literals saved, each pass above added exactly one character, so out[i] belongs to
        // m_positions[i]. Under "99/99;1;_" the text "__/__" is cut to two spaces and a slash,
        // which counts as untyped and becomes empty.
        bool typed = false;
        for (int i = 0; i < out.size() && !typed; ++i)
            typed = out[i] != u' ' && (i >= m_positions.size() || m_positions[i].kind != Kind::Literal);
        if (!typed)
            out.clear();
    }
    return out;
}

QString EditMask::emptyText() const {
    QString out;
    for (const Position &p : m_positions)
        out += p.kind == Kind::Literal ? p.literal : m_blank;
    return out;
}

QString EditMask::toQtInputMask() const {
    if (isEmpty())
        return {};
    static const QString special = QStringLiteral("AaNnXx9D0dHhBb#><!;[]{}\\");
    QString out;
    Case cur = Case::None;
    for (const Position &p : m_positions) {
        // A mark is written only when an editable position's mode differs from the last one
        // written, so ">aaaa;0; " gives ">nnnn; ". In Qt's syntax '!' switches case conversion
        // off.
        if (p.kind != Kind::Literal && p.caseMode != cur) {
            out += p.caseMode == Case::Upper ? u'>' : p.caseMode == Case::Lower ? u'<' : u'!';
            cur = p.caseMode;
        }
        switch (p.kind) {
        case Kind::Literal:
            // Unescaped, these characters would act as codes or marks in Qt's syntax instead of
            // being shown.
            if (special.contains(p.literal))
                out += u'\\';
            out += p.literal;
            break;
        case Kind::Digit:
            // The two digit codes swap meaning between the syntaxes: Qt's '9' is required and its
            // '0' optional, so "00/99" becomes "99/00".
            out += p.required ? u'9' : u'0';
            break;
        case Kind::DigitOrSign:
            out += u'#';
            break;
        case Kind::Letter:
            out += p.required ? u'A' : u'a';
            break;
        case Kind::AlphaNum:
            out += p.required ? u'N' : u'n';
            break;
        case Kind::Any:
            out += p.required ? u'X' : u'x';
            break;
        }
    }
    // Qt takes the character after the semicolon as the blank. The save flag is not carried over.
    out += u';';
    out += m_blank;
    return out;
}

QString FormatMaskText(const QString &editMask, const QString &value) {
    return EditMask(editMask).format(value);
}

QString maskedTextToValue(const QString &editMask, const QString &text) {
    // Reverses FormatMaskText: under "99.999;0;_" the text "12.3__" becomes "123".
    return EditMask(editMask).toValue(text);
}

} // namespace est
