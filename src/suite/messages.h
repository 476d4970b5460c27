#pragma once
// A screen's message catalogue: lines "key|text". The key is what stands
// before the first '|', the text everything after it, trailing blanks
// included. Keys match without regard to letter case; when a key occurs
// twice the first line wins.
//
// A key the catalogue does not hold yields "[key]" (the key in brackets):
// Msg never throws, and the operator sees which text is missing rather than
// an empty message box.
#include "suite/dialogs.h"

#include <QHash>
#include <QStringList>

namespace est {

class TMessages {
public:
    TMessages() = default;
    explicit TMessages(const QStringList &lines) { setLines(lines); }

    void setLines(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &key) const;
    int count() const { return int(m_index.size()); }

    QString Msg(const QString &key) const;
    // The text with its %s placeholders filled in order.
    QString Msg(const QString &key, const QStringList &args) const;
    // Shows the key's text in the standard message dialog; returns the
    // modal result (mrYes, mrNo, ...).
    int ShowMsg(const QString &key, MsgDlgType type, MsgDlgButtons buttons, int helpContext) const;

private:
    QStringList m_lines;
    QHash<QString, QString> m_index; // folded key -> text
};

// The standard formatting function as the catalogues use it: each %s takes
// the next argument, %% is a percent sign. A placeholder without an argument
// stays as written; arguments left over are ignored.
QString Format(const QString &pattern, const QStringList &args);

} // namespace est
