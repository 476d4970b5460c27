/*
 * Sets up two small datasets of string fields, each with a DataSource, for searches to run over.
 * Both share fill, which opens the dataset if needed, appends the rows and ends on the first one.
 * Products is filled as soon as it is built, while Branches has only its fields until load() is
 * called.
 */
#pragma once
// A branch list and a product list to search in.
#include "data/client_dataset.h"

#include <QStringList>

namespace searchtest {

using namespace est;

inline FieldSpec spec(const char *name, int size, const QString &label, bool visible = true) {
    FieldSpec f;
    f.name = QString::fromLatin1(name);
    f.kind = FieldKind::String;
    f.size = size;
    f.label = label;
    f.visible = visible;
    return f;
}

// Rows of two string columns.
inline void fill(ClientDataSet &ds, const QList<QStringList> &rows) {
    if (!ds.active())
        ds.createDataSet();
    for (const QStringList &r : rows) {
        ds.append();
        // Values go in by position, so each row must follow the order in which the fields were
        // added.
        for (qsizetype i = 0; i < r.size(); ++i)
            ds.field(int(i)).setAsString(r[i]);
        ds.post();
    }
    ds.mergeChangeLog();
    ds.first();
}

struct Branches {
    ClientDataSet ds{QStringLiteral("qryFilial")};
    DataSource source{&ds};
    Branches() {
        // The third field is hidden and has no label, yet its values are loaded like the others.
        ds.addFields({spec("CDFILIAL", 4, QStringLiteral("Código")), spec("NMFILIAL", 30, QStringLiteral("Nome")),
                      spec("NRINSJURFILI", 20, QString(), false)});
    }
    void load() {
        fill(ds, {{QStringLiteral("0001"), QStringLiteral("Matriz"), QStringLiteral("11222333000181")},
                  {QStringLiteral("0002"), QStringLiteral("Filial Centro"), QStringLiteral("11222333000262")},
                  {QStringLiteral("0003"), QStringLiteral("Depósito Sul"), QStringLiteral("11222333000343")}});
    }
};

struct Products {
    ClientDataSet ds{QStringLiteral("qryProduto")};
    DataSource source{&ds};
    Products() {
        ds.addFields({spec("CDARVPROD", 20, QStringLiteral("Código")), spec("NMPRODUTO", 50, QStringLiteral("Nome"))});
        // "Porca" is also the start of "Porca sextavada", so a search by that prefix has two
        // matches.
        fill(ds, {{QStringLiteral("001"), QStringLiteral("Parafuso")},
                  {QStringLiteral("002"), QStringLiteral("Porca")},
                  {QStringLiteral("003"), QStringLiteral("Arruela")},
                  {QStringLiteral("004"), QStringLiteral("Porca sextavada")}});
    }
};

} // namespace searchtest
