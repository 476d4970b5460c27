// The print package's exported entries, found by name by the host.
#include "print/print_entry.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT void IniProc() { est12000::IniProc({}); }

Q_DECL_EXPORT void IniProcParams(const QVariantList *params) { est12000::IniProc(params ? *params : QVariantList()); }

} // extern "C"
