/*
 * Keeps the import's titles, labels and refusals as UTF-8 literals and builds one shared message
 * table from them on first use. The mapping dialog fetches its texts from that table by the key
 * before the bar.
 */
#include "nfe/import_messages.h"

namespace est11000 {

QStringList msgNfeImportLines() {
    // Mapa_Texto is one entry written as adjacent literals with no comma between them; a comma
    // added there would cut it into separate lines.
    static const char *const lines[] = {
        "Titulo|Importar NF-e (XML)",
        "Filtro|NF-e (*.xml);;Todos os arquivos (*)",
        "Arquivo|Não foi possível ler o arquivo %s.",
        "Tamanho|O arquivo %s é grande demais para uma NF-e.",
        "Fornecedor|A NF-e só pode ser importada num lançamento de fornecedor.",
        "Itens|O lançamento já tem itens. Importe a NF-e num lançamento novo, ainda sem itens.",
        "Serie|A série %s da NF-e não está cadastrada nas séries de entrada.",
        "Chave|A NF-e de chave de acesso %s já foi recebida no lançamento %s.",
        "Mapa_Titulo|Produtos da NF-e sem correspondência",
        "Mapa_Texto|O fornecedor %s usa códigos que ainda não correspondem a produtos. Informe o produto e o "
        "fator de conversão (unidades do produto por unidade do fornecedor) de cada item; a correspondência "
        "fica gravada para as próximas notas.",
        "Mapa_Produto|Item %s: produto %s não cadastrado ou de nível incompleto.",
        "Mapa_Informe|Item %s: informe o produto.",
        "Mapa_Fator|Item %s: o fator de conversão deve ser um número maior que zero.",
        "Col_Codigo|Código no fornecedor",
        "Col_Descricao|Descrição na NF-e",
        "Col_Produto|Produto",
        "Col_Fator|Fator",
        "Confirmar|Confirmar",
        "Cancelar|Cancelar",
    };
    QStringList out;
    for (const char *line : lines)
        out << QString::fromUtf8(line);
    return out;
}

const est::TMessages &msgNfeImport() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const est::TMessages messages(msgNfeImportLines());
    return messages;
}

} // namespace est11000
