#pragma once
// The suite's business library as the stock screens call it: the inventory
// check, the branch's lot control, the stock place of an item row, the
// product check and the product search's SQL. The branch's settings come
// from the application server (the stock parameters of entries, operation
// type "10", through the stock connection); the set-up tables (inventories,
// warehouses, locations, stock positions, products) are read on the host's
// database connection. A refusal is shown through MensErro and ends the
// current operation with Abort.
#include <QDateTime>
#include <QString>
#include <array>

namespace est {

class ClientDataSet;
class DialectQuery;
class TNetConnection;

// Refuses while the branch has an inventory pending (INVENTARIO.IDSITUINVENT
// "P") dated on or before the day of `date`; an invalid date refuses on any
// pending inventory.
void ValidaInventario(TNetConnection &netEstoque, const QString &branch, const QDateTime &date);

// True when the branch keeps its stock by lot (its parameter IDUTILLOTE is "S").
bool Utiliza_ControleLote(TNetConnection &netEstoque, const QString &branch);

// The options of DescEstoqProdCli, by position.
enum StockDetailFlag : int {
    sdExit = 0,           // an exit: only places and lots that hold stock of the product are offered
    sdLot = 1,            // complete the lot and sub-lot
    sdPlace = 2,          // complete the warehouse and location
    sdAsk = 3,            // ask the operator when there is a choice (else the first is taken)
    sdKeepFilled = 4,     // leave alone what the row already holds
    sdCancelOnRefusal = 5,// the operator refusing a choice cancels the row (the dataset goes back to browse)
    sdBlankUnused = 6,    // what the branch does not use (warehouses, locations, lots) becomes " "
    sdPost = 7,           // post the row once completed
    sdRequirePlace = 8,   // refuse (MensErro) when the branch has no warehouse or location to offer
    sdByDate = 9,         // offer only the lots moved between the two dates
};
enum StockDetailText : int {
    sdtAlmoxarife = 0,    // a warehouse to take instead of choosing one (empty: choose)
    sdtLocalEstoq = 1,    // a location to take
    sdtLote = 2,          // a lot to take
    sdtSubLote = 3,       // a sub-lot to take
    sdtTitulo = 4,        // a line shown above the choice lists
};

// Completes the stock place (CDALMOXARIFE, CDLOCALESTOQ) and lot
// (NRLOTEESTQ, NRSUBLOTE) of the row of `items` being edited, from the
// branch's set-up: a single candidate is taken, several are offered to the
// operator (sdAsk). The product is the row's CDPRODMOVI. `netLote` is the
// connection the lot control is asked on (the suite passes the stock
// connection twice). When it returns with `items` in browse state the row
// was dealt with (cancelled on the operator's refusal, or posted with sdPost).
void DescEstoqProdCli(TNetConnection &netEstoque, TNetConnection &netLote, const QString &branch,
                      ClientDataSet &items, const std::array<bool, 10> &flags, const std::array<QString, 5> &texts,
                      const QDateTime &from, const QDateTime &to);

// Refuses a product the branch may not use: an unknown tree code, one that
// is not a complete product (a group level), one inactive in the branch
// (PRODFILI.IDPRODATIV "I"), and, when idBlPrComEst is "S", one that keeps
// no stock (PRODUTO.IDCTRLESTQ "N"). Answers the product's CDPRODUTO.
QString Validacao_Produto(const QString &branch, const QString &cdArvProd, const QString &idBlPrComEst);

// Prepares the product search query: its text lists the complete products
// (P_CDNVPRODUTO), and, with `byBranch`, not those inactive in the branch
// (P_CDFILIAL, bound here); with idBlPrComEst "S" not those that keep no
// stock. Answers the text to add to the search title.
QString SQL_Pesquisa_Produto(const QString &branch, const QString &idBlPrComEst, DialectQuery &query,
                             bool byBranch);

} // namespace est
