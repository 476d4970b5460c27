/*
 * Builds the Portuguese message texts of three screens as Qt string lists. Each public function
 * owns a constant table of "key|text" literals and hands it to one shared helper, which converts
 * the whole table, in table order, into a fresh list. Nothing is parsed, filled in or checked on
 * the way: the bar, the %s markers and any blanks reach the caller exactly as written. The
 * functions share no mutable state and can be called in any order. The tables stay separate
 * because the same key can carry a different text on another screen.
 */
#include "catalogues.h"

namespace est11000 {

namespace {

// Takes the table by reference to an array so that the compiler deduces its length N. The tables
// therefore need neither a hand-kept count nor an end marker, and adding or removing an entry
// changes the result by itself. A plain pointer parameter would lose the length, and passing a
// pointer to this one does not compile.
template <std::size_t N>
QStringList toList(const char *const (&lines)[N])
{
    QStringList out;
    // N is known before the loop, so room for all entries is set aside once instead of growing the
    // list while appending. The cast turns the unsigned array length into a signed size for the
    // container.
    out.reserve(int(N));
    // Walks the table from first to last, which is what keeps the list in the written order. Each
    // literal is decoded as UTF-8 into its own QString, so the accented letters come out right
    // only while the literals are compiled as UTF-8. A null pointer in a table would become an
    // empty line here, not an end mark.
    for (const char *line : lines)
        out << QString::fromUtf8(line);
    return out;
}

} // namespace

// Texts with %s are templates returned unfilled, so their markers must keep their number and order
// when a text is reworded: LancC_Bloq has one, for the month, while Alert_Cons has three, the
// first for the branch. The month names sit in the same list under plain numbers without a leading
// zero, "1" for janeiro to "12" for dezembro, beside "0", which is a confirmation question. A new
// numeric key must avoid that range. Because lookups ignore letter case, a new key also has to
// differ from the others by more than its capitals.
QStringList msgPadraoEntrEstoque()
{
    // Neighbouring literals without a comma between them are joined into one entry, as in Irr_Est,
    // where "torne " and "irregular." form a single text. The blank before the closing quote is
    // what separates the two words. The comma after each complete entry matters just as much:
    // dropping one still compiles, but glues the next "key|text" onto the previous text, and that
    // next key disappears from the list.
    static const char *const lines[] = {
        "Excl|Confirma exclusão?",
        "Filial_N|Filial não cadastrada.",
        "Prod_Inf|Código deve ser informado.",
        "Prod_Cad|Produto não cadastrado.",
        "Prod_Incomp|Produto deve ser informado com nível completo.",
        "Quant_Inv|Quantidade deve ser maior que zero.",
        "Forn_Inv|Fornecedor não cadastrado.",
        "Reg|Não há dados cadastrados. Deseja incluir?",
        "Cancel|Cancelar operação?",
        "0|Confirma operação?",
        "Items|Lançamento deve possuir ao menos um produto.",
        "CGC_Inv|C.G.C inválido",
        "CPF_Inv|C.P.F inválido",
        "Soma|A soma dos vencimentos difere do valor do documento. Diferença :",
        "DtEmiss|Data de emissão deve ser menor ou igual a data de entrada",
        "Prod_Atu|O produto não é de atualização de estoque.",
        "Vr_Inv|Valor unitário deve ser maior que zero.",
        "NRDIAS_Inv|Nº de dias inválido",
        "Venc_Alt|Vencimento em alteração. Conclua a operação.",
        "Irr_Est|A confirmação da operação fará com que a posição de estoque de alguns itens se torne "
        "irregular. Deseja confirmar a operação?",
        "Sim|Sim",
        "Nao|Não",
        "DtEnt_Inv|Data de entrada deve ser maior ou igual a data de emissão",
        "Data_Mai|Data entrada deve ser menor ou igual a data de processamento.",
        "Data_Men|Data entrada deve ser maior ou igual a data de processamento.",
        "Data_M|Data entrada fora do período permitido.",
        "Oper_Bloq|A confirmação da operação faria com que a posição de estoque de alguns itens se "
        "tornasse irregular. Operação bloqueada.",
        "OK|OK",
        "Situ|O preço unitário deste produto pode estar irregular. Valores:",
        "UltCom|Última compra :",
        "VrProd|Valor do produto :",
        "Btn1|Valida",
        "Btn2|Grava",
        "Forn_Ina|Fornecedor informado encontra-se inativo",
        "Produto|Produto",
        "Doc_cad|Documento informado já cadastrado.",
        "QuantProd|Quantidade deve ser informada.",
        "NDias_Inf|Número de dias deve ser informado.",
        "Valor_Inf|Valor deve ser informado.",
        "BloqLanc|Operação bloqueada. Lançamento em alteração por outro usuário.",
        "Venc_Forn|Vencimentos devem ser cadastrados. Fornecedor sem forma de pagamento definida",
        "Filial_Inf|Filial de origem deve ser informada.",
        "ValorDoc_inf|Valor documento deve ser informado.",
        "ValorDoc_menor|Valor documento deve ser maior que zero.",
        "Venc_Cad|Vencimentos devem ser cadastrados",
        "CGC_inf|C.G.C. deve ser informado.",
        "CPF_inf|C.P.F. deve ser informado.",
        "Forn_inf|Fornecedor deve ser informado.",
        "Vr_Inf|Valor unitário deve ser informado.",
        "VrTot_Inf|Valor total deve ser informado.",
        "VrTot_Inv|Valor total deve ser maior que zero.",
        "Clie_Inf|Cliente deve ser informado.",
        "Cliente|Cliente",
        "Fornecedor|Fornecedor",
        "Cliente_Inv|Cliente não cadastrado.",
        "Fili_Inf|Filial deve ser informada.",
        "Filial_Trans|Filial deve ser diferente da filial de origem.",
        "NRDIAS_menor|Nº de dias deve ser maior ou igual a zero.",
        "Excl_Lanc|ATENÇÃO! Ao confirmar essa exclusão, o sistema estará excluindo todo o lançamento. "
        "Se quiser excluir apenas um ítem, selecione-o e pressione <CTRL+DELETE>. "
        "Confirma exclusão de todo lançamento?",
        "cdsItensEst|Confirma exclusão do produto?",
        "cdsContaPagar|Confirma exclusão do vencimento?",
        "DataEntr_Inf|Data de entrada deve ser informada.",
        "Docu_Inf|Documento já cadastrado. Confirma operação?",
        "Filial_N_Est|Filial não controla estoque.",
        "Prod_inativo|Existe(m) produto(s) que encontra(m)-se inativo(s) para a filial.",
        "Cancel_Exc|Confirma cancelamento da exclusão?",
        "Almox_cad|Almoxarifado não cadastrado para a filial informada.",
        "Almox_inf|Almoxarifado deve ser informado.",
        "Loca_cad|Localização não cadastrada para o almoxarifado informado.",
        "Confirm_Valor|Valor do documento difere do valor da soma dos itens %s. Confirma operação?",
        "Loca_inf|Localização deve ser informada.",
        "Exc_Bloqueada|Exclusão do lançamento bloqueada! Verifique os erros no lançamento.",
        "Conf_msg|Realizando fechamento do lançamento de entrada...",
        "Exc_msg|Excluindo lançamento de entrada...",
        "Get_Data|Recebendo lançamento de entrada do servidor...",
        "BtnExc2|Cancela",
        "BtnExc1|Exclui",
        "opc_exc2|[Cancela] Cancela exclusão do lançamento de entrada.",
        "opc_exc1|[Exclui] Exclui todos os produtos do lançamento de entrada, gerando estoque negativo.",
        "OpcExc|Não foi possível deletar o lançamento de entrada: Alguns itens gerariam valores "
        "negativos para o estoque caso fossem excluídos.",
        "Btn3|Cancela",
        "opc3|[Cancela] Cancela a confirmação.",
        "opc2|[Grava] Grava todos os produtos disconsiderando a situação dos mesmos.",
        "opc1|[Valida] Valida todos os produtos novamente.",
        "Opcao|Escolha uma das opcões abaixo:",
        "Param_Filial|Recebendo parametrização da filial...",
        "Confirmar|Confirmar",
        "Abandonar|Abandonar",
        "Lanc_Bloq_Impl|Operação bloqueada: Implantação (último lançamento do dia) já realizada para a "
        "data informada.",
        "Invent_Pendente|Operação bloqueada! Inventário pendente para a filial.",
        "Indice_Fin|Índice Financeiro Parametrizado na Personalização do Sistema não Possui valor "
        "Cadastrado.",
        "Baixado|Baixado",
        "Liberado|Liberado",
        "EmAberto|Em Aberto",
        "VD_ProdFili|Produto encontra-se inativo para a filial.",
        "LancC_Bloq|Operação bloqueada! Lançamento de entrada excede valor de consumo orçado para o mês "
        "de %s.",
        "LancD_Bloq|Operação bloqueada! Lançamento de entrada excede valor de despesa por entrada "
        "orçado para o mês de %s.",
        "Alert_Cons|Atenção! Filial %s já atingiu %s %s do valor orçado para o consumo do mês.",
        "Alert_Desp|Atenção! Filial %s já atingiu %s %s do valor orçado para despesas com lançamentos "
        "de entrada do mês.",
        "1|janeiro",
        "2|fevereiro",
        "3|março",
        "4|abril",
        "5|maio",
        "6|junho",
        "7|julho",
        "8|agosto",
        "9|setembro",
        "10|outubro",
        "11|novembro",
        "12|dezembro",
        "STATUS_A|Operação bloqueada! O lançamento de entrada já foi aprovado.",
        "STATUS_C|Operação bloqueada! A nota fiscal do lançamento de entrada foi cancelada.",
        "STATUS_E|Operação bloqueada! A nota fiscal do lançamento de entrada já foi emitida.",
        "STATUS_F|Operação bloqueada! Verificar a situação da nota fiscal %s.",
        "OpBloqAudit|Operação Bloqueada! Há pedido de análise gerado para os itens deste lançamento.",
        "OpBloqAudit_Item|Operação Bloqueada! Há pedido de análise gerado para este item.",
    };
    // Every call converts the whole table again and returns an independent list, so changes a
    // caller makes to its copy reach neither the table nor later calls.
    return toList(lines);
}

// Some keys also occur in the maintenance screen's table with other wording: Prod_Inf asks for the
// product here and for the code there. An edit in one table therefore does not carry over to the
// other, and merging the two would leave one key with two texts.
QStringList msgPadraoFiltroLancEnt()
{
    // Local_In ends in a blank and has no full stop, unlike the complete sentences around it, and
    // the conversion keeps that blank. Get_Lista takes two values in the order "%s de %s", the
    // part first and the whole second.
    static const char *const lines[] = {
        "Serie|Série",
        "TipoOper|Tipo de Operação",
        "Clie_emp|Não há cliente cadastrado.",
        "Forn_emp|Não há fornecedor cadastrado.",
        "Cliente|Cliente",
        "Fornecedor|Fornecedor",
        "Serie_inf|Série deve ser informada.",
        "TipoOper_inf|Tipo operação deve ser informado.",
        "Clie_Cad|Cliente não cadastrado.",
        "Forn_Cad|Fornecedor não cadastrado.",
        "Filial_Cad|Filial não cadastrada.",
        "DtEntrini_inf|Data de entrada inicial deve ser informada.",
        "DtEntrfim_inf|Data de entrada final deve ser informada.",
        "DtEntr_inv|Data de entrada inicial deve ser menor ou igual a data de entrada final.",
        "DtEmisini_inf|Data de emissão inicial deve ser informada.",
        "DtEmisfim_inf|Data de emissão final deve ser informada.",
        "DtEmis_inv|Data de emissão inicial deve ser menor ou igual a data de emissão final.",
        "Almox_Op|Almoxarifado não habilitado para o operador.",
        "Local_Op|Localização não habilitada para o operador.",
        "Almox_Cad|Almoxarifado não cadastrado para filial informada.",
        "Local_Cad|Localização não cadastrada para o almoxarifado informado.",
        "Local_In|Não há localização cadastrada para o almoxarifado ",
        "NDoc|Documento Fiscal",
        "Doc_Inf|Número do documento fiscal deve ser informado.",
        "Produto|Produto",
        "Prod_Inf|Produto deve ser informado.",
        "Prod_Ini_Inf|Produto inicial deve ser informado.",
        "Prod_Fin_Inf|Produto final deve ser informado.",
        "Prod_Ini_Fin|Produto inicial deve ser menor ou igual ao produto final.",
        "Prod_Cad|Produto não cadastrado.",
            // The busy animation's caption while the pages of a long list arrive.
        "Get_Lista|Recebendo lançamentos de entrada do servidor: %s de %s...",
    };
    return toList(lines);
}

// The smallest table shows how entries are counted: Oper_Bloq spans two source lines but is one
// element, so eight lines of literals give N = 7 and a list of seven strings. Its Oper_Bloq speaks
// of one product, whereas the maintenance screen's text under the same key speaks of several items
// and says the operation is blocked. Only Local_Erro and Almox_Erro carry a %s, in both cases for
// the product, so the other texts have no place for a value.
QStringList msgPadraoVisualizaErros()
{
    // "para a ." and "filal" are the screen's own texts.
    static const char *const lines[] = {
        "Oper_Bloq|A confirmação da operação fará com que a posição de estoque deste produto se torne "
        "irregular.",
        "Prod_inativo|O produto encontra-se inativo para a filial.",
        "Doc_cad|Documento informado já cadastrado.",
        "Prod_NEst|Produto não controla estoque.",
        "Local_Erro|Localização não parametrizada para a filial. Produto %s.",
        "Almox_Erro|Almoxarifado não parametrizado para a . Produto %s.",
        "Invent_Pendente|Operação bloqueada! Inventário pendente para a filal.",
    };
    return toList(lines);
}

} // namespace est11000
