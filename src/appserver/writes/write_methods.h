#pragma once
// The write methods of "Est11000.rdmEntrEstoque", each in its own file.
#include "net/dispatcher.h"

namespace est::appserver {

void registerConfirm(Dispatcher &d); // Confirmar
void registerDelete(Dispatcher &d);  // DelLanctoEst

} // namespace est::appserver
