#pragma once
// The suite's business library as the stock screens call it: the inventory
// check, the branch's lot control, the stock place of an item row, the
// product check and the product search's SQL.
//
// The routines given a stock connection ask the general stock object of the
// application server ("Est00000.rdmEstoque", business_lib_calls.h) for the
// branch's inventories, stock set-up, places and lots. The product check and
// the search read the product tables on the host's database connection, as
// the screens' other look-ups do. A refusal is shown through MensErro and
// ends the current operation with Abort; a failed call raises the
// connection's error.
#include <QDateTime>
#include <QString>
#include <array>

namespace est {

class ClientDataSet;
class DialectQuery;
class TNetConnection;

// Refuses while the branch has an inventory pending (INVENTARIO.IDSITUINVENT
// "P") dated on or before the day of `date`, naming the oldest; for an
// invalid or zero date any pending inventory refuses.
void ValidaInventario(TNetConnection &netEstoque, const QString &branch, const QDateTime &date);

// True when the branch keeps its stock by lot: it keeps stock and its stock
// parameters use lots (IDUTILLOTE "S").
bool Utiliza_ControleLote(TNetConnection &netEstoque, const QString &branch);

// The options of DescEstoqProdCli, by position. The maintenance screen of
// entries passes F,T,T,T,F,T,T,F,F,F when the entry has no default warehouse
// (the routine chooses the whole place) and F,T,F,T,F,T,T,F,F,F when the row
// already holds the entry's warehouse and location (it chooses the lot only).
enum StockDetailFlag : int {
    sdExit = 0,            // an exit: only places and lots holding stock of the product are offered
    sdLot = 1,             // complete the lot and sub-lot
    sdPlace = 2,           // complete the warehouse and location
    sdAsk = 3,             // offer a choice of several to the operator (else the first is taken)
    sdKeepFilled = 4,      // leave alone what the row already holds
    sdKeepRowOnCancel = 5, // a cancelled choice ends the operation with the row still being edited;
                           // without it the row is cancelled (back to browse: dealt with)
    sdBlankUnused = 6,     // what the branch does not use (warehouse, location, lot) becomes " "
    sdPost = 7,            // post the row once completed (never from the dataset's before-post)
    sdRequirePlace =
        8,        // refuse (MensErro) when the branch uses warehouses or locations but has none to offer
    sdByDate = 9, // offer only the lots last moved between the two dates
};
using StockDetailFlags = std::array<bool, 10>;

// The texts of DescEstoqProdCli, by position; empty means "choose".
enum StockDetailText : int {
    sdtAlmoxarife = 0, // a warehouse to take
    sdtLocalEstoq = 1, // a location to take
    sdtLote = 2,       // a lot to take
    sdtSubLote = 3,    // its sub-lot (" " when empty)
    sdtTitulo = 4,     // the line above the choice lists (default: the product's code and name)
};
using StockDetailTexts = std::array<QString, 5>;

// Completes the stock place (CDALMOXARIFE, CDLOCALESTOQ) and lot
// (NRLOTEESTQ, NRSUBLOTE) of the row of `items` being edited or inserted,
// from the branch's set-up: the warehouses and locations open to the
// operator (Operador()) and the product's lots at that place, the product
// being the row's CDPRODMOVI. A single candidate is taken; several are
// offered in the pick list (sdAsk), showing the product's stock at each.
// `netLote` is the connection the lot control is asked on (the screens pass
// the stock connection twice). `from` and `to` bound the lots with sdByDate.
// A cancelled choice puts back what the row held, then ends the operation
// (sdKeepRowOnCancel) or cancels the row. A dataset that is not being edited
// is left alone. Returning with `items` in browse state means the row was
// dealt with (cancelled, or posted with sdPost).
void DescEstoqProdCli(TNetConnection &netEstoque, TNetConnection &netLote, const QString &branch,
                      ClientDataSet &items, const StockDetailFlags &flags, const StockDetailTexts &texts,
                      const QDateTime &from, const QDateTime &to);

// Refuses a product the branch may not use: an unknown tree code, a group
// (not of the last level of the product picture DBPict(0)), one inactive in
// the branch (PRODFILI.IDPRODATIV "I"), and, when idBlPrComEst is "S", one
// that keeps no stock (PRODUTO.IDCTRLESTQ "N"). Answers the product's
// CDPRODUTO. Reads the host's database.
QString Validacao_Produto(const QString &branch, const QString &cdArvProd, const QString &idBlPrComEst);

// Prepares the product search query (one text for every dialect): the
// complete products (P_CDNVPRODUTO, the number of levels of the product
// picture unless the query already holds a value), by tree code; with
// `byBranch` not those inactive in the branch (P_CDFILIAL, set here to
// `branch`); with idBlPrComEst "S" not those that keep no stock. The query is
// left closed. Answers the line to show above the search list.
QString SQL_Pesquisa_Produto(const QString &branch, const QString &idBlPrComEst, DialectQuery &query,
                             bool byBranch);

} // namespace est
