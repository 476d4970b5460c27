// The client's answer decoder and the reads a caller makes of the result:
// every one either works or throws Error.
#include "net/wire_codec.h"

#include <cstdint>

namespace {
template <class F>
void tryRead(F f) {
    try {
        f();
    } catch (const est::Error &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    est::WireAnswer a;
    try {
        a = est::decodeAnswer(payload);
    } catch (const est::Error &) {
        return 0;
    }
    const est::RemoteResult &r = a.result;
    tryRead([&] { (void)r.toJson(); });
    tryRead([&] { (void)r.toBool(); });
    tryRead([&] { (void)r.toPacket(); });
    tryRead([&] {
        const int n = r.isArray() ? r.arraySize() : 0;
        for (int i = 0; i < n && i < 8; ++i)
            (void)r.at(i).toPacket();
    });
    for (const QJsonValue &v : a.byRef)
        tryRead([&] { (void)est::RemoteArg::fromJson(v); });
    return 0;
}
