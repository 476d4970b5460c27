#pragma once
// Trad: the suite's screen translation. The suite ships its screens in
// Portuguese, so by default nothing is translated; a host or a test installs a
// translator (for example one that walks the form's captions through a
// dictionary) and every screen that calls Trad at creation goes through it.
#include <functional>

class QWidget;

namespace est {

using Translator = std::function<void(QWidget *form)>;

// Installs the translator (empty: none); returns the previous one.
Translator setTranslator(Translator translator);
void Trad(QWidget *form);

} // namespace est
