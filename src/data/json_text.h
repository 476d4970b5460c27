#pragma once
// A small pull reader and writer of JSON text, used where packets are read
// straight into a record store or written without building QJsonValues.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace est {

class JsonReader {
public:
    // skipValue refuses arrays and objects nested deeper than this, so no
    // text can exhaust the stack or memory of a reader.
    static constexpr int maxDepth = 512;

    enum class Kind { Null, Boolean, Number, String, Array, Object, End };

    JsonReader(const char *begin, const char *end) : m_begin(begin), m_p(begin), m_end(end) {}
    explicit JsonReader(const QByteArray &text)
        : JsonReader(text.constData(), text.constData() + text.size()) {}

    Kind peek() { // kind of the next value, after blanks
        ws();
        if (m_p < m_end) {
            switch (*m_p) {
            case '"':
                return Kind::String;
            case 'n':
                return Kind::Null;
            case 't':
            case 'f':
                return Kind::Boolean;
            case '[':
                return Kind::Array;
            case '{':
                return Kind::Object;
            default:
                if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
                    return Kind::Number;
                fail("unexpected character");
            }
        }
        return Kind::End;
    }
    bool consume(char c) { // skips blanks; eats c when it is next
        ws();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    void expect(char c) { // throws Error when c is not next
        if (!consume(c))
            failExpected(c);
    }
    void readString(std::string &out); // appends the decoded UTF-8; refuses malformed UTF-8
    QString readString();
    // The decoded string: a view into the text when it is plain ASCII without
    // escapes, else decoded into scratch (cleared first). Valid until the next read.
    std::string_view readStringView(std::string &scratch);
    std::string_view readNumberText(); // the number's characters
    double readDouble();
    qint64 readInt64(); // integral numbers only
    bool readBool();
    void readNull();
    void skipValue(); // any value; nesting beyond maxDepth throws Error
    bool atEnd(); // only blanks remain
    std::size_t position() const { return std::size_t(m_p - m_begin); }
    void seek(std::size_t pos) { m_p = m_begin + pos; }
    [[noreturn]] void fail(const char *what) const;

    // Helpers for the loops of arrays and objects:
    //   r.expect('['); if (!r.consume(']')) do { ... } while (r.nextItem(']'));
    bool nextItem(char close) {
        if (consume(','))
            return true;
        expect(close);
        return false;
    }

private:
    void ws() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    [[noreturn]] void failExpected(char c) const;
    void literal(const char *word);
    const char *m_begin;
    const char *m_p;
    const char *m_end;
};

// Writers append to a byte array.
void appendJsonString(QByteArray &out, QStringView s);
void appendJsonString(QByteArray &out, std::string_view utf8);
void appendJsonDouble(QByteArray &out, double d); // shortest form that reads back exactly
void appendJsonInt64(QByteArray &out, qint64 v);
// The same numbers written at w, which has kJsonNumberRoom bytes; answer the end.
inline constexpr qsizetype kJsonNumberRoom = 32;
char *writeJsonDouble(char *w, double d);
char *writeJsonInt64(char *w, qint64 v);

} // namespace est
