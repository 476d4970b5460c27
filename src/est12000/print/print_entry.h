#pragma once
// How the print starts: from the host's menu (no parameters) for the host's
// branch, or from the maintenance screen (parameter "M") for the branch and
// entry that screen shows. The screen tells them through two properties of
// its window, "printBranch" and "printEntry".
#include <QVariantList>

namespace est12000 {

void IniProc(const QVariantList &params);

} // namespace est12000
