/*
 * Keeps the one translator shared by all screens in a function-local static, which starts out
 * empty.
 */
#include "suite/trad.h"

#include <utility>

namespace est {

namespace {
Translator &translator() {
    static Translator t;
    return t;
}
} // namespace

Translator setTranslator(Translator t) { return std::exchange(translator(), std::move(t)); }

void Trad(QWidget *form) {
    if (form && translator())
        translator()(form);
}

} // namespace est
