// The NF-e reader over the demo invoices and over damaged copies of them:
// every refusal names what is wrong, and nothing of a refused file is read.
#include "nfe/nfe_invoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace est11000;

namespace {

// qFatal ends the whole run when a sample is missing, so no test goes on with an empty array and
// reports that as a failure of the reader.
QByteArray sample(const QString &name) {
    QFile f(QStringLiteral(EST_NFE_SAMPLES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return f.readAll();
}

const QString f00001 = QStringLiteral("nfe-f00001-000012345.xml");
// The last digit is a modulo 11 check digit: the first 43 digits, weighted 2 to 9 in turn from the
// right, add up to 564; 564 mod 11 is 3, and 11 - 3 gives the 8. Any change to the other digits
// means working it out again.
const QString key00001 = QStringLiteral("35261145873291000160550010000123451405023118");

} // namespace

// Qt Test runs a slot once for each row of its _data twin, and QFETCH must use the column's exact
// name and type. A failed QVERIFY or QCOMPARE returns from the slot, so r.invoice is not
// dereferenced after a failed check.
class TstNfeReader : public QObject {
    Q_OBJECT
private slots:
    void readsSamples_data();
    void readsSamples();
    void readsFieldsOfOneInvoice();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void neverResolvesExternalEntities();
    void accessKeyDigit_data();
    void accessKeyDigit();
    void partyRefusal_data();
    void partyRefusal();
};

void TstNfeReader::readsSamples_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("issuer");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("installments");
    QTest::addColumn<double>("total");
    QTest::newRow("F00001") << f00001 << "45873291000160" << 3 << 2 << 1331.70;
    QTest::newRow("F00005") << "nfe-f00005-000004410.xml" << "88230146000174" << 2 << 2 << 813.45;
}

void TstNfeReader::readsSamples() {
    QFETCH(QString, file);
    QFETCH(QString, issuer);
    QFETCH(int, items);
    QFETCH(int, installments);
    QFETCH(double, total);
    const NfeReadResult r = readNfe(sample(file));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.invoice->issuerDoc, issuer);
    QCOMPARE(r.invoice->destDoc, QStringLiteral("11222333000181")); // branch 0001
    QCOMPARE(r.invoice->items.size(), items);
    QCOMPARE(r.invoice->installments.size(), installments);
    // QCOMPARE allows doubles a small relative tolerance, which amounts such as 1331.70 need,
    // having no exact binary form.
    QCOMPARE(r.invoice->invoiceTotal, total);
}

void TstNfeReader::readsFieldsOfOneInvoice() {
    const NfeReadResult r = readNfe(sample(f00001));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    const NfeInvoice &n = *r.invoice;
    QCOMPARE(n.accessKey, key00001);
    // Number and series come without padding: the access key holds the same values as 000012345
    // and 001.
    QCOMPARE(n.number, QStringLiteral("12345"));
    QCOMPARE(n.series, QStringLiteral("1"));
    // The sample says 09:30 at -03:00, which is 12:30 in UTC. Comparing in UTC keeps the result
    // independent of the machine's time zone.
    QCOMPARE(n.issuedAt.toUTC(), QDateTime(QDate(2026, 11, 28), QTime(12, 30), QTimeZone::utc()));
    QCOMPARE(n.productsTotal, 1331.70);
    const NfeItem &first = n.items.at(0);
    QCOMPARE(first.nItem, 1);
    QCOMPARE(first.cProd, QStringLiteral("DPA-0501"));
    QCOMPARE(first.cEan, QStringLiteral("7896000100115"));
    QCOMPARE(first.uCom, QStringLiteral("PCT"));
    QCOMPARE(first.qCom, 20.0);
    QCOMPARE(first.vUnCom, 24.9);
    // Agrees with the two values above: 20 x 24.90 = 498.00.
    QCOMPARE(first.vProd, 498.0);
    QVERIFY(n.items.at(1).cEan.isEmpty()); // "SEM GTIN"
    QCOMPARE(n.installments.at(1).nDup, QStringLiteral("002"));
    QCOMPARE(n.installments.at(1).dVenc, QDate(2027, 1, 27));
    QCOMPARE(n.installments.at(1).vDup, 665.85);
}

// Each row damages the good sample by one replacement; the message must say
// what is wrong.
void TstNfeReader::refusesBadFiles_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    const QByteArray key = key00001.toLatin1();
    QTest::newRow("not XML") << QByteArray("</nfeProc>") << QByteArray("</nfeProx>") << "não é um XML válido";
    QTest::newRow("not XML: text") << QByteArray("<?xml") << QByteArray("PDF-1.4 <?xml") << "não é um XML válido";
    // The replacement hits every occurrence, so start and end tags change together and the XML
    // stays well formed; the refusal has to come from the missing infNFe.
    QTest::newRow("not an NF-e") << QByteArray("infNFe") << QByteArray("infCTe") << "não é uma NF-e";
    // The Id is part of the searched text so that only the version beside it changes, not a versao
    // attribute on another element.
    QTest::newRow("layout 3.10") << QByteArray("Id=\"NFe" + key + "\" versao=\"4.00\"")
                                 << QByteArray("Id=\"NFe" + key + "\" versao=\"3.10\"") << "leiaute 3.10";
    // Turns the final 8 into 9 and keeps 44 digits, so the length check cannot be what refuses it.
    QTest::newRow("check digit") << key << QByteArray(key.left(43) + "9") << "dígito verificador errado";
    QTest::newRow("short key") << key << QByteArray(key.left(40)) << "44 dígitos";
    // The X stands in for the last digit: the length is still 44, and only the character is wrong.
    QTest::newRow("letters in key") << key << QByteArray("3526114587329100016055001000012345140502311X")
                                    << "44 dígitos";
    // Only the declared total moves, by one cent. The message quotes the sum of the items, which
    // is still 1331.70.
    QTest::newRow("item sum") << QByteArray("<vProd>1331.70</vProd>") << QByteArray("<vProd>1331.71</vProd>")
                              << "soma dos itens da NF-e (1.331,70)";
    // 21 x 24.90 = 522.90 no longer agrees with the item's 498.00.
    QTest::newRow("quantity times price") << QByteArray("<qCom>20.0000</qCom>") << QByteArray("<qCom>21.0000</qCom>")
                                          << "Item 1 da NF-e";
    // Both installments are 665.85, so the closing tags are included to pick the last one alone:
    // 665.85 + 665.80 = 1331.65. The line breaks and indentation must match the sample exactly.
    QTest::newRow("installments") << QByteArray("<vDup>665.85</vDup>\n        </dup>\n      </cobr>")
                                  << QByteArray("<vDup>665.80</vDup>\n        </dup>\n      </cobr>")
                                  << "soma das duplicatas da NF-e (1.331,65)";
    QTest::newRow("comma amount") << QByteArray("<vNF>1331.70</vNF>") << QByteArray("<vNF>1331,70</vNF>")
                                  << "vNF da NF-e tem um valor inválido";
    QTest::newRow("no number") << QByteArray("<nNF>12345</nNF>") << QByteArray() << "campo ide/nNF";
    QTest::newRow("bad issue date") << QByteArray("2026-11-28T09:30:00-03:00") << QByteArray("28/11/2026")
                                    << "data de emissão";
    QTest::newRow("bad due date") << QByteArray("2026-12-28") << QByteArray("2026-13-28") << "vencimento da duplicata 001";
    // The 100000 elements are opened and never closed. The expected message is about depth, so the
    // reader must stop on the way down, before a closing tag that does not match makes the file
    // malformed.
    QTest::newRow("nested too deep") << QByteArray("<xNome>Distribuidora")
                                     << QByteArray(QByteArray("<a>").repeated(100000) + "<xNome>Distribuidora")
                                     << "aninhados demais";
    QTest::newRow("no issuer document") << QByteArray("<CNPJ>45873291000160</CNPJ>") << QByteArray()
                                        << "CNPJ ou CPF de emitente";
}

void TstNfeReader::refusesBadFiles() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray xml = sample(f00001);
    // Guards the rows against a changed sample: if the text to damage is gone, the replacement
    // would do nothing and the good file would be read.
    QVERIFY(xml.contains(from));
    xml.replace(from, to);
    const NfeReadResult r = readNfe(xml);
    QVERIFY(!r.invoice);
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}

// A DTD with an external entity pointing at a local file: the file's text
// must never show up, and the document is refused as a whole.
void TstNfeReader::neverResolvesExternalEntities() {
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("SEGREDO-LOCAL");
    secret.close();
    // The entity needs a file URL; toEncoded() escapes characters of the temporary path that a URL
    // cannot hold.
    const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toEncoded();

    QByteArray xml = sample(f00001);
    // A DOCTYPE must stand before the root element. The pattern matches the start tag only, since
    // the end tag begins with "</".
    xml.replace("<nfeProc", "<!DOCTYPE nfeProc [<!ENTITY ext SYSTEM \"" + url + "\">]>\n<nfeProc");
    // The entity is also used, in the issuer's name, so a reader that expanded it would put the
    // file's text into the invoice.
    xml.replace("Distribuidora Paulista de Alimentos Ltda", "&ext;");
    NfeReadResult r = readNfe(xml);
    QVERIFY(!r.invoice);
    QVERIFY2(r.error.contains(u"DTD"), qPrintable(r.error));
    // The error text could leak the content too, for instance by quoting the name it failed on.
    QVERIFY(!r.error.contains(u"SEGREDO"));

    // An external DTD alone is refused as well.
    xml = sample(f00001);
    xml.replace("<nfeProc", "<!DOCTYPE nfeProc SYSTEM \"" + url + "\">\n<nfeProc");
    r = readNfe(xml);
    QVERIFY(!r.invoice);
    QVERIFY2(r.error.contains(u"DTD"), qPrintable(r.error));
}

void TstNfeReader::accessKeyDigit_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("sample F00001") << key00001 << true;
    QTest::newRow("sample F00005") << "35261188230146000174550030000044101700119022" << true;
    // Remainder 0 and 1 both give the digit 0.
    QTest::newRow("remainder 1") << "00000000000000000000000000000000000000000060" << true;
    // With zeros elsewhere only the 43rd digit counts, with weight 2. In the row above, 6 x 2 = 12
    // leaves 1, which gives 0; here 5 x 2 = 10 leaves 10, which gives 11 - 10 = 1.
    QTest::newRow("remainder 10") << "00000000000000000000000000000000000000000051" << true;
    QTest::newRow("remainder 0") << "00000000000000000000000000000000000000000000" << true;
    QTest::newRow("wrong digit") << "35261145873291000160550010000123451405023117" << false;
    // A valid key with one digit too many, so a check that looked only at the first 44 would
    // wrongly take it.
    QTest::newRow("45 digits") << key00001 + u'0' << false;
}

void TstNfeReader::accessKeyDigit() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QCOMPARE(accessKeyRefusal(key).isEmpty(), valid);
}

void TstNfeReader::partyRefusal_data() {
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("branchDoc");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "0001" << "11222333000181" << "F00001" << QString();
    // Both documents share the root 11222333 and differ in the branch part, 0001 against 0002, so
    // comparing the root alone would not be enough.
    QTest::newRow("another branch") << "0002" << "11222333000262" << "F00001"
                                    << "destinada ao CNPJ/CPF 11.222.333/0001-81, não à filial 0002";
    // The branch matches here, so the refusal must be about the issuer, whose CNPJ it shows
    // formatted.
    QTest::newRow("unknown issuer") << "0001" << "11222333000181" << QString() << "45.873.291/0001-60";
}

void TstNfeReader::partyRefusal() {
    const NfeReadResult r = readNfe(sample(f00001));
    QVERIFY(r.invoice);
    QFETCH(QString, branch);
    QFETCH(QString, branchDoc);
    QFETCH(QString, supplier);
    QFETCH(QString, message);
    const QString refusal = nfePartyRefusal(*r.invoice, NfeParties{branch, branchDoc, supplier});
    if (message.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstNfeReader)
#include "tst_nfe_reader.moc"
