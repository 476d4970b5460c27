// GravaProdFornec: remembers what a supplier calls one of our products on its
// invoices (PRODFORNEC), so the next import of that supplier's NF-e finds the
// item without asking. A code already remembered takes the new product and
// factor. Repeated under the same operation key, the stored answer is given.
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"
#include "appserver/writes/operation_store.h"
#include "appserver/writes/write_methods.h"
#include "data/errors.h"
#include "db/connection.h"

#include <cmath>

namespace est::appserver {

namespace {

constexpr int kMaxSupplierCode = 60; // PRODFORNEC.CDPRODFORN

bool exists(CallContext &c, const QString &sql, const QString &value) {
    Statement q = c.run(sql, {textValue(value)});
    return q.next() && q.value(0).toLongLong() > 0;
}

RemoteResult GravaProdFornec(CallContext &c) {
    OperationStore store(c);
    if (const std::optional<SavedAnswer> saved = store.saved())
        return RemoteResult::fromRawJson(saved->answer);

    const QString supplier = c.str(0).trimmed();
    const QString code = c.str(1).trimmed();
    const QString product = c.str(2).trimmed();
    const double factor = c.dbl(3);
    if (code.isEmpty() || code.size() > kMaxSupplierCode)
        throw Error(QStringLiteral("O código do produto no fornecedor deve ter de 1 a %1 caracteres.")
                        .arg(kMaxSupplierCode));
    if (!std::isfinite(factor) || factor <= 0)
        throw Error(QStringLiteral("O fator de conversão deve ser maior que zero."));
    if (!exists(c, QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR WHERE CDFORNECED = ?"), supplier))
        throw Error(QStringLiteral("Fornecedor %1 não cadastrado.").arg(supplier));
    // Only a complete product can be an item of an entry.
    if (!exists(c, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE CDPRODUTO = ? AND CDNVPRODUTO = '3'"), product))
        throw Error(QStringLiteral("Produto %1 não cadastrado ou de nível incompleto.").arg(product));

    Statement update = c.run(QStringLiteral("UPDATE PRODFORNEC SET CDPRODUTO = ?, VRFATOCONV = ?"
                                            " WHERE CDFORNECED = ? AND CDPRODFORN = ?"),
                             {textValue(product), factor, textValue(supplier), textValue(code)});
    if (update.query().numRowsAffected() <= 0) {
        try {
            c.run(QStringLiteral("INSERT INTO PRODFORNEC (CDFORNECED, CDPRODFORN, CDPRODUTO, VRFATOCONV)"
                                 " VALUES (?, ?, ?, ?)"),
                  {textValue(supplier), textValue(code), textValue(product), factor});
        } catch (const SqlError &e) {
            // Another call remembered the same code first: run again, this
            // call finds the row and updates it.
            if (e.uniqueViolation())
                throw TransactionConflict(e.message(), e.nativeCode());
            throw;
        }
    }
    const RemoteResult answer = RemoteResult::fromBool(true);
    store.save(answer.rawJson(), QString(), QString());
    return answer;
}

} // namespace

void registerSupplierCodes(Dispatcher &d) {
    using A = ArgKind;
    d.add(kEntrEstoque, QStringLiteral("GravaProdFornec"), {A::String, A::String, A::String, A::Double},
          GravaProdFornec);
}

} // namespace est::appserver
