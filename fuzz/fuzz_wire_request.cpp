// The server's request decoder: any payload is a request or a ProtocolError,
// and a decoded request encodes to one that decodes the same.
#include "net/wire_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    est::WireRequest r;
    try {
        r = est::decodeRequest(payload);
    } catch (const est::Error &) {
        return 0;
    }
    const est::WireRequest again = est::decodeRequest(est::encodeRequest(r));
    if (again.object != r.object || again.method != r.method || again.args.size() != r.args.size() ||
        again.operationKey != r.operationKey || again.token != r.token)
        abort();
    for (qsizetype i = 0; i < r.args.size(); ++i)
        if (again.args[i].toJson() != r.args[i].toJson())
            abort();
    return 0;
}
