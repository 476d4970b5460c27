#pragma once
// The write methods of "Est11000.rdmEntrEstoque", each in its own file.
#include "net/dispatcher.h"

namespace est::appserver {

void registerConfirm(Dispatcher &d); // Confirmar
void registerDelete(Dispatcher &d);  // DelLanctoEst
void registerSupplierCodes(Dispatcher &d); // GravaProdFornec

} // namespace est::appserver
