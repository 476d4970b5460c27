// The frame reader over a stream cut into arbitrary pieces: every frame it
// gives must be exactly the bytes that were announced, and nothing is lost.
#include "data/errors.h"
#include "net/framing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte sets the piece size; a small limit makes TooLarge reachable.
    const size_t piece = size_t(data[0] % 16) + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    est::FrameReader reader(4096);
    QByteArray rebuilt;
    QByteArray payload;
    bool tooLarge = false;
    for (qsizetype at = 0; at < stream.size() && !tooLarge; at += qsizetype(piece)) {
        reader.append(stream.mid(at, qsizetype(piece)));
        for (;;) {
            const est::FrameReader::Status s = reader.next(payload);
            if (s == est::FrameReader::Status::NeedMore)
                break;
            if (s == est::FrameReader::Status::TooLarge) {
                tooLarge = true;
                break;
            }
            if (payload.size() > 4096)
                abort();
            est::appendFrame(rebuilt, payload);
        }
    }
    // Whole frames read back as the stream's start; the rest is pending.
    if (!tooLarge && (rebuilt != stream.left(rebuilt.size()) || rebuilt.size() + reader.pending() != stream.size()))
        abort();
    return 0;
}
