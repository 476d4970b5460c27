// The packet decoders: the text reader (straight from the wire) and the JSON
// forms of packets and deltas. A packet that decodes writes and reads back equal.
#include "data/errors.h"
#include "data/packet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const est::Packet p = est::packetFromJsonText(text);
        const est::Packet back = est::packetFromJsonText(est::packetToJsonText(p));
        if (back.fields != p.fields || back.rows.size() != p.rows.size())
            abort();
    } catch (const est::Error &) {
    }
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return 0;
    try {
        (void)est::packetFromJson(doc.object());
    } catch (const est::Error &) {
    }
    try {
        const est::Delta d = est::deltaFromJson(doc.object());
        const est::Delta back = est::deltaFromJson(est::deltaToJson(d));
        if (back.fields != d.fields || back.changes.size() != d.changes.size())
            abort();
    } catch (const est::Error &) {
    }
    return 0;
}
