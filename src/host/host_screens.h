#pragma once
// The screens the host's menu offers, by screen code, and the package that
// holds each.
#include <QList>
#include <QString>

namespace est {

struct HostScreen {
    QString code;    // "EST11000"
    QString package; // loaded by LoadBPL: "Pkg_Est11000"
    QString caption; // menu text
};

const QList<HostScreen> &hostScreens();
const HostScreen *findHostScreen(const QString &code); // case ignored; nullptr when unknown

} // namespace est
