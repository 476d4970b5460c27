#pragma once
// Edit masks in the classic syntax "<mask>;<save literals 0/1>;<blank char>".
//   0 digit, required      9 digit, optional      # digit or sign, optional
//   L letter, required     l letter, optional
//   A letter/digit, req.   a letter/digit, opt.
//   C any character, req.  c any character, opt.
//   >  upper case from here on, <  lower case, <>  no conversion
//   \x the character x itself; ! and the case marks take no position;
//   _ a blank; anything else is a literal shown as it is.
// With ";0" the value holds only the typed characters; with ";1" (the default)
// it holds the literals too. The blank character (default '_') shows the
// positions not yet typed.
#include <QList>
#include <QString>

namespace est {

class EditMask {
public:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, AlphaNum, Any };
    enum class Case { None, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case caseMode = Case::None;
        QChar literal; // Literal positions only
    };

    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_positions.isEmpty(); }
    const QList<Position> &positions() const { return m_positions; }
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    bool accepts(int pos, QChar c) const; // may c be typed at pos
    QChar applyCase(int pos, QChar c) const;
    // The masked text of a stored value (FormatMaskText).
    QString format(const QString &value) const;
    // The stored value of a masked text, honouring save-literals.
    QString toValue(const QString &text) const;
    // The mask with every editable position blank.
    QString emptyText() const;
    // The same mask in QLineEdit::inputMask syntax.
    QString toQtInputMask() const;

private:
    QList<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

} // namespace est
