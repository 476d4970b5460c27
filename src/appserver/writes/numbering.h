#pragma once
// The branch's next number of a sequence of NUMERACAO ("NRLANCESTQ",
// "NRLANCTONF"), zero-padded to width.
//
// The counter row is raised first and read after, so the row lock taken by
// the UPDATE makes concurrent calls queue for it (on every engine) until the
// winner's transaction ends; a number is therefore never given twice, and a
// call that rolls back gives its number back. The lock is held until the
// call commits: take numbers as late as the call allows.
#include "net/dispatcher.h"

namespace est::appserver {

QString nextNumber(CallContext &c, const QString &cdFilial, const QString &sequence, int width = 10);

} // namespace est::appserver
