#pragma once
// The module variables of the maintenance screen's unit and of the error
// viewer's unit: the screen's shared state, read and written by these names.
// [x] is a variable's initial value. They are ordinary globals with default visibility, so they are exported
// from the package as they are here (inside namespace est11000). Initial
// values are set when the package is loaded; loading the package again (a
// test program links the module statically) does not reset them, except
// for the values that screen creation sets itself.
#include <QDateTime>
#include <QString>

namespace est {
class GridColumn;
class TDBPicture;
} // namespace est

namespace est11000 {

class TfrmEntrEstoque;
class TfrmVisualizaErros;

// ---- The maintenance screen's unit --------------------------------------

extern TfrmEntrEstoque *frmEntrEstoque; // the one maintenance screen
extern bool boStCriado;       // [false] the screen exists; CriaLancEstEntra creates it only while false
extern bool boFecha;          // [false] true right after creation keeps the screen from showing
extern bool boClose;          // [false] the screen is closing
extern bool boPrimVez;        // [true] the first activation after creation is still to come
extern bool boFiFilNCtrlEstq; // [false] the chosen branch keeps no stock
extern bool boAlterar;        // [false] the screen itself is rewriting item rows
extern bool boOpen;           // [false] the entry datasets are being (re)loaded
extern bool boDtEstoq;        // dtEvolEstoq is to be taken again at the next edit of the header
extern QDateTime dtEvolEstoq; // stock reference date of the entry being edited
extern bool boCancel;         // [false] a cancel command is running
extern bool boFocusI;         // [false] the item grid has the focus
extern bool boFocusV;         // [false] the installment grid has the focus
extern bool boCtrlDel;        // [false] Ctrl+Delete was pressed in a grid
extern bool boVerifLiber;     // [true] the next edit must ask the server whether the entry is free
extern bool boTotaItem;       // [false] the item total's validator is writing the unit value
extern bool boManipStatus;    // [false] the confirmation is removing the items marked for deletion
extern bool boAlteracao;      // [true at creation] sent with the confirmation
extern qint32 inNrSeqItem;    // last item sequence number used
extern qint32 inNrSeqVenc;    // [0] last installment sequence number used
extern QString stProxCod;     // placeholder number of a new entry
extern QString stNrNotaF;     // placeholder document-launch number of a new entry
extern QString stDestReme;    // "J" at creation; not read
extern est::TDBPicture *dbpProduto; // the product code picture, built at creation
extern est::GridColumn *Coluna;     // the item grid's "OK" column while it is out of the grid
// Written as the screen changes mode; nothing reads them.
extern bool boClick;           // [false]
extern bool boEdit;
extern bool boAltLiberada;
extern bool boTestaNovoCodigo; // [true]
extern bool boCancelScroll;    // [false]
// Exported, not used beyond initialisation.
extern bool boNota;            // [false]
extern qint32 inNrSeq;         // [0]
extern qint32 inNrItem;
extern char chValid;           // ['U']
extern QDateTime dtEmissao;
extern qint32 Pagina;
extern QString stNrLanc;
extern QString stCdCliente;

// ---- The error viewer's unit -------------------------------------------

extern TfrmVisualizaErros *frmVisualizaErros; // the viewer of the current opening
extern bool boIdCriado;        // [false] a viewer instance exists
extern QString stTipoErro;     // "L" the entry's errors, else one item's
extern QString stCdProdMovi;   // the item's CDPRODMOVI (empty for the entry)
extern QString stCdProduto;    // the item's CDPRODUTO (empty for the entry)

// Sets every variable above to its initial value (the package's load entry).
void initModuleState();
// Releases the texts and the objects the variables hold (the unload entry).
void finalizeModuleState();

} // namespace est11000
