// The NF-e reader: a small element tree read with QXmlStreamReader (which
// resolves no external entity), then the fields and sums of layout 4.00.
#include "nfe/nfe_invoice.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

namespace est11000 {

namespace {

// One XML element. A node owns its children, so the plain pointers given by child() and all() are
// good only while the root is alive.
struct Node {
    QString name; // local name: the namespace of the tax authority is not required
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<std::unique_ptr<Node>> children;

    const Node *child(QStringView n) const {
        for (const auto &c : children)
            if (c->name == n)
                return c.get();
        return nullptr;
    }
    // Direct children of that name, in document order; deeper descendants are not searched.
    QList<const Node *> all(QStringView n) const {
        QList<const Node *> out;
        for (const auto &c : children)
            if (c->name == n)
                out.append(c.get());
        return out;
    }
    // The text of a path of children ("ide/nNF"); empty when any is missing.
    QString at(QStringView path) const {
        const Node *n = this;
        for (QStringView part : path.split(u'/')) {
            n = n->child(part);
            if (!n)
                return QString();
        }
        // Trimmed here, so a field holding only blanks counts as empty for required() and taxDoc()
        // too.
        return n->text.trimmed();
    }
};

// Thrown by the parsing and reading helpers with the text for the operator, and caught in
// readNfe().
struct Failure {
    QString message;
};

QString money(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// Whole cents, so that sums compare exactly. Rounding matters: 0.29 * 100.0 comes out just under
// 29 in binary, and truncating would give 28.
qint64 cents(double v) {
    return qRound64(v * 100.0);
}

// Builds the tree with a stack of the elements still open: a start tag hangs its node under the
// top and is pushed, an end tag pops it. The stack's plain pointers stay good because each node is
// held by its parent, or by root.
std::unique_ptr<Node> parseTree(const QByteArray &xml) {
    QXmlStreamReader reader(xml);
    std::unique_ptr<Node> root;
    std::vector<Node *> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // Predefined entities such as &amp; arrive as ordinary characters, so plain escaped
            // text is not refused here.
            throw Failure{QStringLiteral("O arquivo contém uma DTD ou entidades e não é aceito como NF-e.")};
        case QXmlStreamReader::StartElement: {
            // An NF-e nests a dozen levels; a deep tree is no invoice, and its
            // nodes would be freed by a recursion as deep.
            if (open.size() >= 64)
                throw Failure{QStringLiteral("O arquivo não é uma NF-e: elementos aninhados demais.")};
            auto node = std::make_unique<Node>();
            node->name = reader.name().toString();
            node->attributes = reader.attributes();
            // Taken before the move below, which leaves the unique_ptr empty.
            Node *raw = node.get();
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            // The reader reports an unmatched end tag as an error and not as a token, so the stack
            // is not empty here.
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Appended, because the text of one element may arrive in several pieces.
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so the loop ends the same way for a broken file and a
    // complete one; the difference is told here.
    if (reader.hasError() || !root)
        throw Failure{QStringLiteral("O arquivo não é um XML válido (linha %1, coluna %2).")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber())};
    return root;
}

QString required(const Node &n, QStringView path) {
    QString v = n.at(path);
    if (v.isEmpty())
        throw Failure{QStringLiteral("A NF-e não tem o campo %1.").arg(path.toString())};
    return v;
}

double amount(const Node &n, QStringView path) {
    const QString text = required(n, path);
    bool ok = false;
    const double v = text.toDouble(&ok); // the layout writes a point, never a comma
    if (!ok || v < 0)
        throw Failure{QStringLiteral("O campo %1 da NF-e tem um valor inválido: \"%2\".")
                          .arg(path.toString(), text.left(30))};
    return v;
}

// The CNPJ wins and the CPF is the fallback, for a party that is a person. The second argument
// only names the party in the message.
QString taxDoc(const Node &party, QStringView where) {
    QString doc = party.at(u"CNPJ");
    if (doc.isEmpty())
        doc = party.at(u"CPF");
    if (doc.isEmpty())
        throw Failure{QStringLiteral("A NF-e não tem o CNPJ ou CPF de %1.").arg(where.toString())};
    return doc;
}

// Reads the invoice from the top down and stops at the first fault by throwing Failure, so a
// returned invoice has passed all the checks below. The strings are copied out of the tree, which
// may be freed afterwards.
NfeInvoice readInvoice(const Node &root) {
    // Takes both the processed file, where nfeProc wraps the NFe, and a bare NFe as the root.
    const Node *nfe = root.name == u"nfeProc" ? root.child(u"NFe") : (root.name == u"NFe" ? &root : nullptr);
    const Node *inf = nfe ? nfe->child(u"infNFe") : nullptr;
    if (!inf)
        throw Failure{QStringLiteral("O arquivo não é uma NF-e: falta o elemento NFe/infNFe.")};
    const QString version = inf->attributes.value(QLatin1String("versao")).toString();
    if (version != u"4.00")
        throw Failure{QStringLiteral("A NF-e está no leiaute %1; só o leiaute 4.00 é aceito.")
                          .arg(version.isEmpty() ? QStringLiteral("(sem versão)") : version.left(10))};

    NfeInvoice out;
    // The attribute carries the key after the letters "NFe"; what remains must be the 44 digits.
    QString id = inf->attributes.value(QLatin1String("Id")).toString();
    if (id.startsWith(u"NFe"))
        id.remove(0, 3);
    if (const QString refusal = accessKeyRefusal(id); !refusal.isEmpty())
        throw Failure{refusal};
    out.accessKey = id;

    const Node *issuer = inf->child(u"emit");
    const Node *dest = inf->child(u"dest");
    if (!issuer || !dest)
        throw Failure{QStringLiteral("A NF-e não tem emitente ou destinatário.")};
    out.issuerDoc = taxDoc(*issuer, u"emitente");
    out.issuerName = issuer->at(u"xNome");
    out.destDoc = taxDoc(*dest, u"destinatário");

    out.number = required(*inf, u"ide/nNF");
    out.series = required(*inf, u"ide/serie");
    const QString issued = required(*inf, u"ide/dhEmi");
    // An offset in the text, such as -03:00, is kept, so the date taken from issuedAt is the
    // issuer's own calendar day.
    out.issuedAt = QDateTime::fromString(issued, Qt::ISODate);
    if (!out.issuedAt.isValid())
        throw Failure{QStringLiteral("A data de emissão da NF-e é inválida: \"%1\".").arg(issued.left(30))};

    out.productsTotal = amount(*inf, u"total/ICMSTot/vProd");
    out.invoiceTotal = amount(*inf, u"total/ICMSTot/vNF");

    qint64 itemCents = 0;
    for (const Node *det : inf->all(u"det")) {
        const Node *prod = det->child(u"prod");
        if (!prod)
            throw Failure{QStringLiteral("Um item da NF-e não tem o grupo prod.")};
        NfeItem item;
        // A missing or unreadable number gives 0.
        item.nItem = det->attributes.value(QLatin1String("nItem")).toInt();
        item.cProd = required(*prod, u"cProd");
        item.cEan = prod->at(u"cEAN");
        // The layout's literal for a product without a barcode; cleared, it reads the same as an
        // absent cEAN.
        if (item.cEan.compare(u"SEM GTIN", Qt::CaseInsensitive) == 0)
            item.cEan.clear();
        item.xProd = required(*prod, u"xProd");
        item.qCom = amount(*prod, u"qCom");
        item.uCom = required(*prod, u"uCom");
        item.vUnCom = amount(*prod, u"vUnCom");
        item.vProd = amount(*prod, u"vProd");
        // The layout lets the item's value round its quantity times its price
        // by at most a cent.
        if (qAbs(item.qCom * item.vUnCom - item.vProd) > 0.0101)
            throw Failure{QStringLiteral("Item %1 da NF-e: quantidade × valor unitário (%2) não confere com o valor do "
                                         "item (%3).")
                              .arg(item.nItem)
                              .arg(money(item.qCom * item.vUnCom), money(item.vProd))};
        itemCents += cents(item.vProd);
        out.items.append(item);
    }
    if (out.items.isEmpty())
        throw Failure{QStringLiteral("A NF-e não tem itens.")};
    // No tolerance here: the cent allowed within an item does not carry over to the sum of the
    // items.
    if (itemCents != cents(out.productsTotal))
        throw Failure{QStringLiteral("A soma dos itens da NF-e (%1) não confere com o total dos produtos (%2).")
                          .arg(money(itemCents / 100.0), money(out.productsTotal))};

    // The group is optional. Without it, or without any dup in it, the list stays empty and no sum
    // is checked.
    if (const Node *cobr = inf->child(u"cobr")) {
        qint64 dupCents = 0;
        for (const Node *dup : cobr->all(u"dup")) {
            NfeInstallment inst;
            // May be empty; the fill then numbers the installment by its position.
            inst.nDup = dup->at(u"nDup");
            const QString due = required(*dup, u"dVenc");
            inst.dVenc = QDate::fromString(due, Qt::ISODate);
            if (!inst.dVenc.isValid())
                throw Failure{QStringLiteral("O vencimento da duplicata %1 é inválido: \"%2\".")
                                  .arg(inst.nDup, due.left(30))};
            inst.vDup = amount(*dup, u"vDup");
            dupCents += cents(inst.vDup);
            out.installments.append(inst);
        }
        // Installments pay the invoice's net value (fat/vLiq) when it is given.
        const bool hasNet = !cobr->at(u"fat/vLiq").isEmpty();
        const double owed = hasNet ? amount(*cobr, u"fat/vLiq") : out.invoiceTotal;
        // Compared in cents: 333.33 + 333.33 + 333.34 gives 100000, which matches 1000.00 owed.
        if (!out.installments.isEmpty() && dupCents != cents(owed))
            throw Failure{QStringLiteral("A soma das duplicatas da NF-e (%1) não confere com o valor %2 (%3).")
                              .arg(money(dupCents / 100.0),
                                   hasNet ? QStringLiteral("líquido da fatura") : QStringLiteral("da nota"),
                                   money(owed))};
    }
    return out;
}

} // namespace

// Gives either the invoice or a message, never both. The tree is a temporary that lives until
// readInvoice() has returned. Exceptions other than Failure pass through to the caller.
NfeReadResult readNfe(const QByteArray &xml) {
    try {
        return NfeReadResult{readInvoice(*parseTree(xml)), QString()};
    } catch (const Failure &f) {
        return NfeReadResult{std::nullopt, f.message};
    }
}

// Modulo 11, with weights 2 to 9 repeating from the right. For "123": 3×2 + 2×3 + 1×4 = 16, the
// rest is 5 and the digit 6. The text must hold digits only, as digitValue() gives -1 for anything
// else.
int accessKeyCheckDigit(const QString &first43) {
    int sum = 0;
    int weight = 2;
    for (qsizetype i = first43.size() - 1; i >= 0; --i) {
        sum += first43.at(i).digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    // Rests 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return rest < 2 ? 0 : 11 - rest;
}

// An empty result means the key is accepted. Length and digits are tested first, since the check
// digit is computed from them.
QString accessKeyRefusal(const QString &key) {
    bool digits = key.size() == 44;
    // Compared with '0' to '9' because QChar's own digit test also accepts digits of other
    // scripts.
    for (QChar c : key)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        return QStringLiteral("A chave de acesso da NF-e deve ter 44 dígitos.");
    if (accessKeyCheckDigit(key.left(43)) != key.at(43).digitValue())
        return QStringLiteral("A chave de acesso %1 tem o dígito verificador errado.").arg(key);
    return QString();
}

// Empty when both parties fit. The branch is tested first, so an invoice meant for someone else is
// refused as such even when its supplier is unknown too.
QString nfePartyRefusal(const NfeInvoice &invoice, const NfeParties &parties) {
    // A plain text comparison: branchDoc must come in the same form as in the XML, without
    // punctuation.
    if (invoice.destDoc != parties.branchDoc)
        return QStringLiteral("A NF-e é destinada ao CNPJ/CPF %1, não à filial %2 (CNPJ %3).")
            .arg(formatTaxDoc(invoice.destDoc), parties.branchCode, formatTaxDoc(parties.branchDoc));
    if (parties.supplierCode.isEmpty())
        return QStringLiteral("O emitente da NF-e (%1, %2) não é um fornecedor cadastrado.")
            .arg(formatTaxDoc(invoice.issuerDoc), invoice.issuerName.left(60));
    return QString();
}

// Fourteen characters take the CNPJ form, 12345678901234 giving 12.345.678/9012-34, and eleven the
// CPF form, 12345678901 giving 123.456.789-01. Any other length is returned unchanged.
QString formatTaxDoc(const QString &d) {
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

} // namespace est11000
