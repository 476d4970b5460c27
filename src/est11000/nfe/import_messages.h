#pragma once
// The catalogue of the NF-e import command: its questions and refusals, in
// the format of the screens' catalogues ("key|text", %s placeholders).
#include "suite/messages.h"

namespace est11000 {

QStringList msgNfeImportLines();
const est::TMessages &msgNfeImport();

} // namespace est11000
