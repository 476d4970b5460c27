#pragma once
// The suite's check of a remote method's raw result before it is loaded into
// a dataset with setData.
//
//   cdsLanctoEst.setData(CheckResultServ(netEntrEstoque.call("GetLanctoEst", args), true, 0));
//   RemoteResult r = netEntrEstoque.call("Confirmar", args);     // an array of three packets
//   cdsErrosLanc.setData(CheckResultServ(r, true, 0));
//   cdsErrosGop.setData(CheckResultServ(r, true, 2));
//
// A packet result yields that packet (index must be 0); an array result
// yields its element at index, which must be a packet. Anything else (null,
// a boolean, a value array, a malformed packet) is refused: with raise true
// by throwing Error, with raise false by answering an empty packet.
// (An error answer of the server has already raised in the call.)
#include "data/packet.h"
#include "net/remote_result.h"

#include <QJsonValue>

namespace est {

Packet CheckResultServ(const RemoteResult &result, bool raise, int index);
Packet CheckResultServ(const QJsonValue &result, bool raise, int index);

// The same check, answering the packet's JSON text for ClientDataSet's text
// loader, which reads a large packet straight into the dataset:
//   cdsRomaEntrada.setData(CheckResultServText(r, true, 0));
QByteArray CheckResultServText(const RemoteResult &result, bool raise, int index);

} // namespace est
