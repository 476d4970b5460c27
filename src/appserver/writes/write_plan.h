#pragma once
// What a confirmation or a deletion is about to write, as plain values.
//
// The write path decodes the client's change packets, works out the entry as
// it will be stored and the signed stock movements the call causes, and hands
// that plan to the business rules before anything is written:
//
//   WritePlan plan = ...;                 // built from the deltas (or the stored entry)
//   RuleAnswer answer;
//   checkConfirmRules(ctx, plan, answer); // or checkDeleteRules
//   if (answer.refused()) -> roll back, answer the rows; nothing is written
//
// Rules read the database through the call's context (same transaction), in
// batches over the whole plan: never one round of queries per item and rule.
#include "net/dispatcher.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace est::appserver {

enum class WriteKind { Confirm, Delete };

// One stock position: the key of POSESTOQUE.
struct PositionKey {
    QString cdFilial; // the moving branch (CDFILIMOVI)
    QString cdProduto; // the stock product (CDPRODMOVI, else CDPRODUTO)
    QString cdAlmoxarife; // " " (a blank): none, as POSESTOQUE keeps it
    QString cdLocalEstoq;
    QString nrLoteEstq; // as stored: " " (a blank) when the product keeps no lots
    QString nrSubLote;
    friend bool operator==(const PositionKey &, const PositionKey &) = default;
};

// An item as it will be stored (after numbering is irrelevant to the rules).
struct PlannedItem {
    QString nrSequItem;
    QString cdArvProd;
    QString cdProduto;
    PositionKey position;
    double qtEstoque = 0; // quantity in stock units (QTLANCTOEST, else QTTOTLANCTO)
    double vrTotal = 0;   // VRTOTLANCTO
    QDateTime dtLancMovi;
};

// The net change of one position caused by the call: new quantity minus the
// quantity the stored entry had posted there. Zero moves are left out.
struct PlannedMove {
    PositionKey position;
    QString cdArvProd; // an item of the position, to name it in error rows
    double delta = 0;
    double value = 0;  // value moved with it (for the average cost)
};

struct WritePlan {
    WriteKind kind = WriteKind::Confirm;
    bool isNew = false; // the entry carries "NOVOCODIGO"

    // Header as it will be stored (or as stored, for a deletion).
    QString cdFilial;
    QString cdFiliMovi;
    QString nrLancEstq; // "NOVOCODIGO" for a new entry
    QString nrLanctoNf;
    QString cdTipoOper;   // operation type; empty reads the screen's "10"
    QString idOrigDestNf; // party kind F / C / L
    QString partyCode;    // CDFORNECED, CDCLIENTE or CDFILIEMIT by the kind
    QString cdSerieEntr;
    QString nrNotaFisc;   // "" when the entry has no fiscal document
    QString nrChaveNfe;   // access key of the imported NF-e; "" when typed
    QDateTime dtLancEstq;
    double vrNotaFisc = 0;

    // The stock window sent by the client (invalid when IDESTONLINE is "N").
    QString idEstOnline;
    QDateTime dtEvolIni;
    QDateTime dtEvolFim;

    // Codes the operator accepted: "-1" on a repeated confirmation, or the
    // "#CODE#" list of a repeated deletion.
    QString accepted;

    QList<PlannedItem> items; // the entry's items after the call (empty for a deletion)
    QList<PlannedMove> moves; // the net position changes of the call
};

struct ErrorRow {
    QString cdErro;
    QString cdObjeto;
    QString cdObjeto2;
};

// The budget packet's rows (CDOBJETO2 to CDOBJETO4 text, CDOBJETO5 a number).
struct BudgetRow {
    QString cdErro;
    QString cdObjeto;
    QString cdObjeto2;
    QString cdObjeto3;
    QString cdObjeto4;
    double cdObjeto5 = 0;
    bool refusal() const { return cdErro == u"ORC1" || cdErro == u"ORC2"; }
};

struct RuleAnswer {
    QList<ErrorRow> errors;  // element 0 of the answer
    QList<BudgetRow> budget; // element 2 of the answer
    // Any error row or budget refusal refuses the call; budget warnings do not.
    bool refused() const;
};

// The rules, in their documented order. They only read; they never write.
void checkConfirmRules(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);
void checkDeleteRules(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);

} // namespace est::appserver
