/*
 * Registers the server's method groups on one dispatcher, with lazy transactions switched on
 * before the first group; the writes form a group of their own, split into three registrations
 * that registerAllMethods reaches through registerWrites.
 */
#include "appserver/server_objects.h"
#include "appserver/writes/write_methods.h"

namespace est::appserver {

void registerAllMethods(Dispatcher &d) {
    // Every method here runs its statements through the call's context.
    d.setLazyTransactions(true);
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
