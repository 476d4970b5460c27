#pragma once
// Reading packet JSON text without building a QJsonDocument: the fields first
// (wherever they stand in the object), then every row's values handed to a sink.
//
//   struct Sink {
//       void fields(const QList<PacketField> &fields);     // before any row
//       void value(JsonReader &r, int column);             // reads exactly one value
//       void rowEnd();
//   };
#include "errors.h"
#include "json_text.h"
#include "packet.h"

#include <QDate>
#include <cstring>

namespace est {

// Parses "YYYY-MM-DDTHH:MM:SS.zzz" (time and milliseconds optional) into its
// parts; false when malformed or not a real date.
bool parseWireDate(const char *s, std::size_t n, QDate &date, int &msOfDay);
// The same, straight to the store's packed form (Julian day * 86400000 + ms of the day).
bool parseWirePacked(const char *s, std::size_t n, qint64 &packed);
// "YYYY-MM-DDTHH:MM:SS.zzz" into 23 bytes at out (a year outside 0-9999 as 0000).
void formatWireDate(char *out, const QDate &date, int msOfDay);

QList<PacketField> readPacketFields(JsonReader &r);

template <typename Sink> void readPacketText(const QByteArray &text, Sink &sink) {
    JsonReader r(text);
    r.expect('{');
    bool haveFields = false;
    bool rowsPending = false;
    std::size_t rowsPos = 0;
    int columns = 0;
    auto readRows = [&]() {
        r.expect('[');
        if (r.consume(']'))
            return;
        do {
            r.expect('[');
            int col = 0;
            if (!r.consume(']')) {
                do {
                    if (col >= columns)
                        r.fail("row has more values than fields");
                    sink.value(r, col++);
                } while (r.nextItem(']'));
            }
            if (col != columns)
                r.fail("row has fewer values than fields");
            sink.rowEnd();
        } while (r.nextItem(']'));
    };
    std::string key;
    if (!r.consume('}')) {
        do {
            key.clear();
            r.readString(key);
            r.expect(':');
            if (key == "fields") {
                const QList<PacketField> fields = readPacketFields(r);
                columns = int(fields.size());
                haveFields = true;
                sink.fields(fields);
            } else if (key == "rows") {
                if (haveFields) {
                    readRows();
                } else {
                    rowsPending = true;
                    rowsPos = r.position();
                    r.skipValue();
                }
            } else {
                r.skipValue();
            }
        } while (r.nextItem('}'));
    }
    if (!r.atEnd())
        r.fail("text after the packet");
    if (!haveFields)
        throw Error(QStringLiteral("Pacote de dados sem a lista de campos"));
    if (rowsPending) {
        const std::size_t end = r.position();
        r.seek(rowsPos);
        readRows();
        r.seek(end);
    }
}

} // namespace est
