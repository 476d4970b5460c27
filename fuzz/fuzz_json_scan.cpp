// The JSON scanners: member and element spans lie inside the text and in
// order, and the pull reader skips any value or refuses it.
#include "data/errors.h"
#include "data/json_text.h"
#include "net/json_scan.h"

#include <cstdint>
#include <cstdlib>

namespace {
void checkSpan(const est::JsonSpan &s, qsizetype size, qsizetype &after) {
    if (!s.isValid() || s.begin < after || s.end < s.begin || s.end > size)
        abort();
    after = s.end;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QPair<QByteArray, est::JsonSpan>> members;
    if (est::scanObjectMembers(text, members)) {
        qsizetype after = 0;
        for (const auto &m : members)
            checkSpan(m.second, text.size(), after);
    }
    QList<est::JsonSpan> elements;
    if (est::scanArrayElements(text, elements)) {
        qsizetype after = 0;
        for (const est::JsonSpan &e : elements)
            checkSpan(e, text.size(), after);
    }
    (void)est::firstSignificant(text);
    try {
        est::JsonReader r(text.data(), text.data() + text.size());
        r.skipValue();
        if (r.position() > size)
            abort();
    } catch (const est::Error &) {
    }
    return 0;
}
