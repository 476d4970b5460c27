#include "shell/module_state.h"

#include "suite/picture.h"
#include "vcl/data_grid_column.h"

namespace est11000 {

TfrmEntrEstoque *frmEntrEstoque = nullptr;
bool boStCriado = false;
bool boFecha = false;
bool boClose = false;
bool boPrimVez = true;
bool boFiFilNCtrlEstq = false;
bool boAlterar = false;
bool boOpen = false;
bool boDtEstoq = false;
QDateTime dtEvolEstoq;
bool boCancel = false;
bool boFocusI = false;
bool boFocusV = false;
bool boCtrlDel = false;
bool boVerifLiber = true;
bool boTotaItem = false;
bool boManipStatus = false;
bool boAlteracao = false;
qint32 inNrSeqItem = 0;
qint32 inNrSeqVenc = 0;
QString stProxCod;
QString stNrNotaF;
QString stDestReme;
est::TDBPicture *dbpProduto = nullptr;
est::GridColumn *Coluna = nullptr;
bool boClick = false;
bool boEdit = false;
bool boAltLiberada = false;
bool boTestaNovoCodigo = true;
bool boCancelScroll = false;
bool boNota = false;
qint32 inNrSeq = 0;
qint32 inNrItem = 0;
char chValid = 'U';
QDateTime dtEmissao;
qint32 Pagina = 0;
QString stNrLanc;
QString stCdCliente;

TfrmVisualizaErros *frmVisualizaErros = nullptr;
bool boIdCriado = false;
QString stTipoErro;
QString stCdProdMovi;
QString stCdProduto;

void initModuleState() {
    boStCriado = false;
    boFecha = false;
    boClose = false;
    boPrimVez = true;
    boFiFilNCtrlEstq = false;
    boAlterar = false;
    boOpen = false;
    boCancel = false;
    boFocusI = false;
    boFocusV = false;
    boCtrlDel = false;
    boVerifLiber = true;
    boTotaItem = false;
    boManipStatus = false;
    inNrSeqVenc = 0;
    boClick = false;
    boTestaNovoCodigo = true;
    boCancelScroll = false;
    boNota = false;
    inNrSeq = 0;
    chValid = 'U';
    boIdCriado = false;
}

void finalizeModuleState() {
    stProxCod.clear();
    stNrNotaF.clear();
    stDestReme.clear();
    stNrLanc.clear();
    stCdCliente.clear();
    stTipoErro.clear();
    stCdProdMovi.clear();
    stCdProduto.clear();
    delete dbpProduto;
    dbpProduto = nullptr;
    delete Coluna;
    Coluna = nullptr;
}

namespace {

// The unit's load and unload entries: initial values when the library is
// loaded, the held texts and objects released when it is unloaded. It is
// defined after the variables, in their file, so it is built after them and
// destroyed before them; in another file the order between files is
// unspecified and the finaliser could touch texts already destroyed.
struct ModuleLifetime {
    ModuleLifetime() { initModuleState(); }
    ~ModuleLifetime() { finalizeModuleState(); }
} moduleLifetime;

} // namespace

} // namespace est11000
