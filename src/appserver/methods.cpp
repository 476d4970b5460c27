#include "appserver/server_objects.h"
#include "appserver/writes/write_methods.h"

namespace est::appserver {

void registerAllMethods(Dispatcher &d) {
    registerEntryList(d);
    registerEntryRead(d);
    registerReleaseCheck(d);
    registerInstallmentsProposal(d);
    registerProductChecks(d);
    registerFilterSupport(d);
    registerStockParams(d);
    registerOperatorAccess(d);
    registerStockServices(d);
    registerWrites(d);
}

void registerWrites(Dispatcher &d) {
    registerConfirm(d);
    registerDelete(d);
    registerSupplierCodes(d);
}

} // namespace est::appserver
