// GravaProdFornec against a real est-appserver on every engine the test
// script started: a supplier's code remembered and changed, the refusals that
// write nothing, a repeated request under its operation key, and a code that
// reads like SQL kept as plain text.
#include "../../appserver/raw_client.h"
#include "../../appserver/write_client.h"
#include "net/wire_codec.h"
#include "server/remote_methods.h"

#include <QtTest>

using namespace writetest;

// Each test slot is paired with a _data slot that calls addEngineRows, so Qt Test runs its body
// once per engine row, and each run opens a WriteSession of its own.
class TstSupplierCodes : public QObject {
    Q_OBJECT
private slots:
    void rememberedAndChanged_data() { est::test::addEngineRows(); }
    void rememberedAndChanged();
    void refusals_data() { est::test::addEngineRows(); }
    void refusals();
    void repeatedRequest_data() { est::test::addEngineRows(); }
    void repeatedRequest();
};

// This has to be a macro: QFETCH and QVERIFY2 return from the function they stand in, so inside a
// helper a failed session would end only the helper and the test would go on. It also declares a
// local named engine, so use it once per scope.
#define WRITE_SESSION(var)                                                                                   \
    QFETCH(QString, engine);                                                                                 \
    WriteSession var(engine);                                                                                \
    QVERIFY2(var.error.isEmpty(), qPrintable(var.error))

namespace {

// An empty list means there is no such link, so a comparison fails cleanly instead of reading the
// first of no rows. Only the first row is looked at; duplicates show up in the row counts of the
// tests.
QVariantList link(WriteSession &s, const QString &supplier, const QString &code) {
    const auto r = s.rows(QStringLiteral("SELECT CDPRODUTO, VRFATOCONV FROM PRODFORNEC"
                                         " WHERE CDFORNECED = ? AND CDPRODFORN = ?"),
                          {supplier, code});
    return r.isEmpty() ? QVariantList() : QVariantList{r.first().value(0).toString().trimmed(),
                                                       r.first().value(1).toDouble()};
}

// A refusal arrives as a thrown Error, which refusals() catches.
bool write(WriteSession &s, const QString &supplier, const QString &code, const QString &product, double factor) {
    return est11000::rdmEntrEstoque::GravaProdFornec(s.net, supplier, code, product, factor).toBool();
}

} // namespace

void TstSupplierCodes::rememberedAndChanged() {
    WRITE_SESSION(s);
    // Later counts are relative to this one, so rows already in the table do not matter.
    const qint64 links = s.count(QStringLiteral("PRODFORNEC"));
    QVERIFY(write(s, QStringLiteral("F00005"), QStringLiteral("LSG-MUC"), QStringLiteral("1023"), 1));
    // The parentheses around the expected list keep the preprocessor from splitting it at its
    // comma.
    QCOMPARE(link(s, QStringLiteral("F00005"), QStringLiteral("LSG-MUC")), (QVariantList{"1023", 1.0}));
    // The same code again takes the new product and factor: still one row.
    QVERIFY(write(s, QStringLiteral("F00005"), QStringLiteral("LSG-MUC"), QStringLiteral("1022"), 0.5));
    QCOMPARE(link(s, QStringLiteral("F00005"), QStringLiteral("LSG-MUC")), (QVariantList{"1022", 0.5}));
    QCOMPARE(s.count(QStringLiteral("PRODFORNEC")), links + 1);
    // A code that reads like SQL is a code like any other.
    const QString hostile = QStringLiteral("X'); DELETE FROM PRODFORNEC; --");
    QVERIFY(write(s, QStringLiteral("F00005"), hostile, QStringLiteral("1021"), 12));
    QCOMPARE(link(s, QStringLiteral("F00005"), hostile), (QVariantList{"1021", 12.0}));
    // Had the DELETE inside the code run, the count would have dropped; it is the starting count
    // plus the two codes written here.
    QCOMPARE(s.count(QStringLiteral("PRODFORNEC")), links + 2);
}

// Each refusal names what is wrong and writes nothing.
void TstSupplierCodes::refusals() {
    WRITE_SESSION(s);
    struct Case {
        const char *supplier, *code, *product;
        double factor;
        const char *message;
    };
    // One character over the limit of 60.
    const QString longCode(61, u'A');
    // Each row breaks a single rule and is otherwise valid, so the message shows which check
    // refused it. A null code stands for longCode.
    const Case cases[] = {
        {"F09999", "C1", "1021", 1, "Fornecedor F09999 não cadastrado."},
        {"F00005", "C1", "9999", 1, "Produto 9999 não cadastrado ou de nível incompleto."},
        {"F00005", "C1", "1020", 1, "Produto 1020 não cadastrado ou de nível incompleto."}, // a group
        {"F00005", "C1", "1021", 0, "O fator de conversão deve ser maior que zero."},
        {"F00005", "C1", "1021", -2, "O fator de conversão deve ser maior que zero."},
        {"F00005", "  ", "1021", 1, "O código do produto no fornecedor deve ter de 1 a 60 caracteres."},
        {"F00005", nullptr, "1021", 1, "O código do produto no fornecedor deve ter de 1 a 60 caracteres."},
    };
    const qint64 links = s.count(QStringLiteral("PRODFORNEC"));
    for (const Case &c : cases) {
        const QString code = c.code ? QString::fromLatin1(c.code) : longCode;
        // Declared inside the loop so that it starts empty: a write that is wrongly accepted
        // leaves it empty and fails the check below, instead of passing on the previous case's
        // text.
        QString message;
        try {
            write(s, QLatin1String(c.supplier), code, QLatin1String(c.product), c.factor);
        } catch (const Error &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QString::fromUtf8(c.message)), qPrintable(message));
    }
    QCOMPARE(s.count(QStringLiteral("PRODFORNEC")), links);
}

// A request repeated under its key is answered again without a second write;
// the key with other arguments is refused.
void TstSupplierCodes::repeatedRequest() {
    WRITE_SESSION(s);
    // The request is built by hand because write() has no parameter for the operation key, which
    // must stay the same across sends.
    WireRequest request;
    request.object = kEntr;
    request.method = QStringLiteral("GravaProdFornec");
    request.args = {RemoteArg::string(QStringLiteral("F00006")), RemoteArg::string(QStringLiteral("EVP-CX40")),
                    RemoteArg::string(QStringLiteral("2012")), RemoteArg::number(1)};
    request.operationKey = QStringLiteral("supplier-code-key-1");
    RawClient client;
    QVERIFY(client.connectTo(s.server->port()));
    for (int id = 1; id <= 2; ++id) {
        // Only the id changes between the two sends; key and arguments stay equal, which makes the
        // second a repeat.
        request.id = id;
        client.sendFrame(encodeRequest(request));
        const QJsonObject answer = client.answer(20000);
        QCOMPARE(answer.value(QStringLiteral("result")).toBool(), true);
    }
    QCOMPARE(link(s, QStringLiteral("F00006"), QStringLiteral("EVP-CX40")), (QVariantList{"2012", 1.0}));
    // The link alone cannot reveal a second write, since the same values would leave the same row;
    // the single OPERACAO row for this key adds that evidence.
    QCOMPARE(s.value(QStringLiteral("SELECT COUNT(*) FROM OPERACAO WHERE CDOPERACAO = ? AND NMMETODO = ?"),
                     {QStringLiteral("supplier-code-key-1"), QStringLiteral("GravaProdFornec")})
                 .toInt(),
             1);
    request.id = 3;
    // Argument 3 is the factor, now 24 instead of 1 under the same key.
    request.args[3] = RemoteArg::number(24);
    client.sendFrame(encodeRequest(request));
    const QJsonObject refused = client.answer(20000);
    QVERIFY2(QJsonDocument(refused).toJson().contains("já foi usada por outra requisição"),
             QJsonDocument(refused).toJson().constData());
    // The factor is still 1, so the refused request changed nothing.
    QCOMPARE(link(s, QStringLiteral("F00006"), QStringLiteral("EVP-CX40")), (QVariantList{"2012", 1.0}));
}

QTEST_GUILESS_MAIN(TstSupplierCodes)
#include "tst_supplier_codes.moc"
