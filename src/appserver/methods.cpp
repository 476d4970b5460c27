#include "appserver/server_objects.h"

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
}

} // namespace est::appserver
