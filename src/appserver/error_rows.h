#pragma once
// The error rows the validating methods answer (loaded into cdsErrosLanc):
// CDERRO the code, CDOBJETO and CDOBJETO2 the objects concerned.
#include "appserver/packet_writer.h"

namespace est::appserver {

inline QList<Column> errorRowColumns() {
    return {
        col("CDERRO", FieldKind::String, 20, QString()),
        col("CDOBJETO", FieldKind::String, 200, QString()),
        col("CDOBJETO2", FieldKind::String, 200, QString()),
    };
}

} // namespace est::appserver
