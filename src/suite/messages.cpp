/*
 * Turns catalogue lines into a lookup table and fills placeholders in texts. setLines stores
 * folded keys and the lookups fold theirs the same way, which is why letter case does not matter.
 * Both Msg with arguments and ShowMsg go through the plain Msg, so an unknown key appears in
 * brackets there too.
 */
#include "suite/messages.h"

namespace est {

namespace {
QString fold(const QString &key) { return key.toCaseFolded(); }
} // namespace

void TMessages::setLines(const QStringList &lines) {
    m_lines = lines;
    m_index.clear();
    for (const QString &line : lines) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // A line without a bar stays in lines() but gets no index entry, so count() leaves it out.
        if (bar < 0)
            continue;
        const QString key = fold(line.left(bar));
        // The test is needed because insert() would replace the earlier text.
        if (!m_index.contains(key))
            m_index.insert(key, line.mid(bar + 1));
    }
}

bool TMessages::contains(const QString &key) const { return m_index.contains(fold(key)); }

QString TMessages::Msg(const QString &key) const {
    const auto it = m_index.constFind(fold(key));
    if (it == m_index.constEnd())
        return QLatin1Char('[') + key + QLatin1Char(']');
    return *it;
}

QString TMessages::Msg(const QString &key, const QStringList &args) const {
    return Format(Msg(key), args);
}

int TMessages::ShowMsg(const QString &key, MsgDlgType type, MsgDlgButtons buttons, int helpContext) const {
    return dialogs().messageDlg(Msg(key), type, buttons, helpContext);
}

// Works in one pass and does not rescan inserted arguments. "%s de %s: 10%%" with "1" and "3"
// gives "1 de 3: 10%".
QString Format(const QString &pattern, const QStringList &args) {
    QString out;
    out.reserve(pattern.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar k = pattern[i + 1];
            if (k == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (k == QLatin1Char('s') && next < args.size()) {
                out += args[next++];
                ++i;
                continue;
            }
        }
        // Also reached by a final '%' and by pairs such as "%d", which are copied as they stand.
        out += c;
    }
    return out;
}

} // namespace est
