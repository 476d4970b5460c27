// Importing a supplier's NF-e on the real screen over the demo data, against
// a real application server: the entry filled by the menu item and by the
// button and confirmed with its access key, the same key refused on a second
// confirmation, an unknown item mapped in the dialog and remembered, bad
// files and refused checks leaving the entry as it was, and the command's state.
#include "../confirm/confirm_fixture.h"

#include "nfe/mapping_dialog.h"
#include "nfe/nfe_invoice.h"
#include "vcl/data_grid.h"
#include "vcl/db_edit.h"
#include "vcl/menus.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

const QString kSample = QStringLiteral("nfe-f00001-000012345.xml");
const QString kSampleKey = QStringLiteral("35261145873291000160550010000123451405023118");

QString samplePath(const QString &name) {
    return QStringLiteral(EST_NFE_SAMPLES "/") + name;
}

QByteArray sample(const QString &name = kSample) {
    QFile f(samplePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString text(const est::ClientDataSet &ds, const char *name) {
    return ds.fieldByName(QLatin1String(name)).asString();
}

// Every value of the header being inserted, and the rows of the items and
// installments (the empty row a grid starts when it gets the focus holds nothing).
QStringList entryState(TfrmEntrEstoque *f) {
    QStringList out;
    for (int i = 0; i < f->cdsLanctoEst.fieldCount(); ++i)
        out << f->cdsLanctoEst.field(i).fieldName() + u'=' + f->cdsLanctoEst.field(i).value().toString();
    for (est::ClientDataSet *ds : {&f->cdsItensEst, &f->cdsContaPagar})
        for (int row = 0; row < ds->recordCount(); ++row) {
            if (ds->state() == est::DataSetState::Insert && !ds->isModified() && row == ds->recNo())
                continue;
            for (int i = 0; i < ds->fieldCount(); ++i)
                out << QStringLiteral("%1[%2].%3=%4")
                           .arg(ds->name())
                           .arg(row)
                           .arg(ds->field(i).fieldName(), ds->valueAt(row, i).toString());
        }
    return out;
}

// A new entry of branch 0001 whose items go to warehouse 000001, location
// 000101 (the filter's), so no stock place is asked for.
bool newEntry(BrowseFixture &fx) {
    TfrmEntrEstoque *f = fx.screen();
    if (!fx.chooseBranch(QStringLiteral("0001")))
        return false;
    filter::frmFiltroLancEnt->medCdAlmoxarife->setText(QStringLiteral("000001"));
    filter::frmFiltroLancEnt->medCdLocaliza->setText(QStringLiteral("000101"));
    click(f->sbtIncluir);
    return f->cdsLanctoEst.state() == est::DataSetState::Insert;
}

// The lot the operator picks for the beans, which have two at the place, as
// the grid asks for it (the rice has one, taken without asking).
void pickSampleLots(BrowseFixture &fx) {
    fx.host().picks().pickWhere(QStringLiteral("NRLOTEESTQ"), QStringLiteral("L261105"));
}

// Runs `open`; when the mapping dialog shows meanwhile, `act` is done on it
// (a dialog still open afterwards is cancelled). True when it showed.
bool whileMapping(const std::function<void(TfrmNfeMapeamento *)> &act, const std::function<void()> &open) {
    bool shown = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String("frmNfeMapeamento"))
            return;
        timer.stop();
        shown = true;
        act(static_cast<TfrmNfeMapeamento *>(d));
        if (d->isVisible())
            d->reject();
    });
    timer.start();
    open();
    return shown;
}

void typeInto(QLineEdit *edit, const QString &value) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, value);
}

} // namespace

class TestNfeImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandState();
    void importByMenuAndButton_data();
    void importByMenuAndButton();
    void importAndConfirm();
    void unknownItemMappedAndRemembered();
    void mappingRefusedAndCancelled();
    void badFileLeavesEntry_data();
    void badFileLeavesEntry();
    void typingCheckRefusedLeavesEntry();

private:
    QTemporaryDir m_dir;
    QString write(const QString &name, const QByteArray &bytes) {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }
};

void TestNfeImport::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    QVERIFY(m_dir.isValid());
    QVERIFY(!sample().isEmpty());
}

// Only an entry being inserted can be filled from an invoice.
void TestNfeImport::commandState() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(!f->sbtImportarNfe->isEnabled());
    QVERIFY(!f->mnuImportarNfe->isEnabled());
    click(f->sbtImportarNfe);
    QVERIFY(fx.dialogs().fileQuestions().isEmpty());
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    QVERIFY(f->sbtAlterar->isEnabled());
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    QVERIFY(!f->sbtImportarNfe->isEnabled());
    QVERIFY(!f->mnuImportarNfe->isEnabled());
    fx.dialogs().answerYes();
    click(f->sbtCancelar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    QVERIFY(!f->sbtImportarNfe->isEnabled());
    click(f->sbtIncluir);
    QVERIFY(f->sbtImportarNfe->isEnabled());
    QVERIFY(f->mnuImportarNfe->isEnabled());
    QCOMPARE(f->sbtImportarNfe->hint(), QStringLiteral("Importar NF-e (XML)..."));
    // A cancelled file question changes nothing.
    const QStringList before = entryState(f);
    fx.dialogs().answerFile(QString());
    click(f->sbtImportarNfe);
    QCOMPARE(fx.dialogs().fileQuestions(), QStringList{QStringLiteral("Importar NF-e (XML)")});
    QCOMPARE(entryState(f), before);
}

void TestNfeImport::importByMenuAndButton_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("button") << false;
    QTest::newRow("menu") << true;
}

// The header, the items (by GTIN and by the remembered code with its factor)
// and the installments, as typing would leave them.
void TestNfeImport::importByMenuAndButton() {
    QFETCH(bool, byMenu);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx));
    fx.dialogs().clear();
    pickSampleLots(fx);
    fx.dialogs().answerFile(samplePath(kSample));
    // The beans cost more than 10 % over the last purchase: the operator confirms.
    fx.dialogs().answerAlert(0);
    if (byMenu) {
        f->mnuImportarNfe->trigger();
        QApplication::processEvents();
    } else {
        click(f->sbtImportarNfe);
    }
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.host().picks().failures().isEmpty(), qPrintable(fx.host().picks().failures().join('\n')));
    QCOMPARE(fx.host().picks().pendingAnswers(), 0);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    est::ClientDataSet &h = f->cdsLanctoEst;
    QCOMPARE(h.state(), est::DataSetState::Insert);
    QCOMPARE(text(h, "CDFORNECED"), QStringLiteral("F00001"));
    QCOMPARE(text(h, "NMRAZSOCFORN"), QStringLiteral("Distribuidora Paulista de Alimentos Ltda"));
    QCOMPARE(text(h, "NRINSJURNF"), QStringLiteral("45873291000160"));
    QCOMPARE(text(h, "IDTPIJURNF"), QStringLiteral("J"));
    QCOMPARE(text(h, "NRNOTAFISC"), QStringLiteral("000012345")); // padded as typing pads it
    QCOMPARE(text(h, "CDSERIEENTR"), QStringLiteral("1"));
    QCOMPARE(h.fieldByName(QStringLiteral("DTEMISSAO")).asDateTime(), day(2026, 11, 28));
    QCOMPARE(h.fieldByName(QStringLiteral("VRNOTAFISC")).asFloat(), 1331.70);
    QCOMPARE(text(h, "NRCHAVENFE"), kSampleKey);
    QCOMPARE(f->dbeNmRazForn->text(), QStringLiteral("Distribuidora Paulista de Alimentos Ltda"));

    est::ClientDataSet &it = f->cdsItensEst;
    QCOMPARE(it.state(), est::DataSetState::Browse);
    QStringList items;
    for (it.first(); !it.eof(); it.next())
        items << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(text(it, "NRSEQUITEM"), text(it, "CDARVPROD"), text(it, "NMPRODUTO"))
                     .arg(it.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat())
                     .arg(it.fieldByName(QStringLiteral("VRUNILANCTO")).asFloat())
                     .arg(it.fieldByName(QStringLiteral("VRTOTLANCTO")).asFloat());
    QCOMPARE(items, (QStringList{"0001 010101 Arroz tipo 1 pacote 5 kg 20 24.9 498",
                                 "0002 010103 Arroz tipo 1 fardo 6 x 5 kg 4 142.5 570",
                                 "0003 010102 Feijão carioca 1 kg 30 8.79 263.7"}));
    QCOMPARE(inNrSeqItem, 3);
    it.first();
    QCOMPARE(text(it, "CDALMOXARIFE"), QStringLiteral("000001"));
    QCOMPARE(text(it, "CDFILIMOVI"), QStringLiteral("0001"));

    est::ClientDataSet &p = f->cdsContaPagar;
    QStringList installments;
    for (p.first(); !p.eof(); p.next())
        installments << QStringLiteral("%1 %2 %3 %4")
                            .arg(text(p, "NRSEQVENPAG"), p.fieldByName(QStringLiteral("DTORIGVENPAG")).displayText())
                            .arg(p.fieldByName(QStringLiteral("QTDIASVENPAG")).asFloat())
                            .arg(p.fieldByName(QStringLiteral("VRORIGPAG")).asFloat());
    QCOMPARE(installments.size(), 2);
    QVERIFY2(installments.at(0).startsWith(QStringLiteral("01 28/12/2026 ")), qPrintable(installments.at(0)));
    QVERIFY2(installments.at(1).startsWith(QStringLiteral("02 27/01/2027 ")), qPrintable(installments.at(1)));
    QVERIFY(installments.at(0).endsWith(QStringLiteral(" 665.85")));
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
    saveShot(f->window(), byMenu ? "nfe_imported_menu" : "nfe_imported");
}

// Confirmed, the entry is stored with its access key; a second entry from the
// same invoice is refused on confirmation with the entry it is already on.
void TestNfeImport::importAndConfirm() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx));
    pickSampleLots(fx);
    fx.dialogs().answerFile(samplePath(kSample));
    fx.dialogs().answerAlert(0);
    click(f->sbtImportarNfe);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    const QString number = text(f->cdsLanctoEst, "NRLANCESTQ");
    QVERIFY2(number != QLatin1String("NOVOCODIGO"), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0001' AND NRLANCESTQ = '%1' AND NRCHAVENFE = '%2'"
                                          " AND CDFORNECED = 'F00001' AND NRNOTAFISC = '000012345'")
                               .arg(number, kSampleKey)),
             1);
    // Read again from the server, the entry shows its key.
    QVERIFY(fx.showEntry(number));
    QCOMPARE(text(f->cdsLanctoEst, "NRCHAVENFE"), kSampleKey);

    // The same invoice again: the import itself goes through, the server refuses.
    click(f->sbtIncluir);
    fx.dialogs().clear();
    pickSampleLots(fx);
    fx.dialogs().answerFile(samplePath(kSample));
    fx.dialogs().answerAlert(0);
    click(f->sbtImportarNfe);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("A NF-e de chave de acesso %1 já foi recebida no lançamento 0001/%2.")
                             .arg(kSampleKey, number)});
    // Kept open for the operator, as every refusal keeps it.
    QVERIFY(f->cdsLanctoEst.isEditing());
    QCOMPARE(text(f->cdsLanctoEst, "NRLANCESTQ"), QStringLiteral("NOVOCODIGO"));
    QCOMPARE(storedEntries(QStringLiteral("NRCHAVENFE = '%1'").arg(kSampleKey)), 1);
    QVERIFY(f->sbtVisualizaErros->isEnabled());
}

// An item known neither by GTIN nor by the supplier's code is mapped in the
// dialog, by typing and by the product search; the mapping is remembered, so
// the next import of that supplier asks nothing.
void TestNfeImport::unknownItemMappedAndRemembered() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("DELETE FROM PRODFORNEC WHERE CDFORNECED = 'F00001'")));
    const auto restore = qScopeGuard([] {
        execSql(QStringLiteral("DELETE FROM PRODFORNEC WHERE CDFORNECED = 'F00001'"));
        execSql(QStringLiteral("INSERT INTO PRODFORNEC (CDFORNECED, CDPRODFORN, CDPRODUTO, VRFATOCONV)"
                               " VALUES ('F00001', 'DPA-0501', '1011', 1)"));
        execSql(QStringLiteral("INSERT INTO PRODFORNEC (CDFORNECED, CDPRODFORN, CDPRODUTO, VRFATOCONV)"
                               " VALUES ('F00001', 'DPA-0630', '1013', 1)"));
    });
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx));
    // Item 2 (DPA-0630, a bale without GTIN) has no mapping now: mapped as
    // 6 packs (1011) per bale, the pack picked in the product search.
    fx.host().picks().pickWhere(QStringLiteral("CDARVPROD"), QStringLiteral("010101"));
    pickSampleLots(fx);
    fx.dialogs().answerFile(samplePath(kSample));
    fx.dialogs().answerAlert(0);
    QStringList rows;
    const bool shown = whileMapping(
        [&](TfrmNfeMapeamento *d) {
            rows << QString::number(d->rows().size());
            saveShot(d, "nfe_mapping");
            QTest::mouseClick(d->rows().at(0).search, Qt::LeftButton);
            rows << d->rows().at(0).product->text();
            typeInto(d->rows().at(0).factor, QStringLiteral("6"));
            QTest::mouseClick(d->sbtConfirma, Qt::LeftButton);
        },
        [&] { click(f->sbtImportarNfe); });
    QVERIFY(shown);
    QCOMPARE(rows, (QStringList{"1", "010101"}));
    QVERIFY2(fx.host().picks().failures().isEmpty(), qPrintable(fx.host().picks().failures().join('\n')));
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    est::ClientDataSet &it = f->cdsItensEst;
    QCOMPARE(it.recordCount(), 3);
    it.setRecNo(1);
    QCOMPARE(text(it, "CDARVPROD"), QStringLiteral("010101"));
    QCOMPARE(it.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat(), 24.0);
    QCOMPARE(it.fieldByName(QStringLiteral("VRTOTLANCTO")).asFloat(), 570.0);
    QSqlQuery q(est::HostDatabase());
    QVERIFY(q.exec(QStringLiteral("SELECT CDPRODUTO, VRFATOCONV FROM PRODFORNEC"
                                  " WHERE CDFORNECED = 'F00001' AND CDPRODFORN = 'DPA-0630'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1011"));
    QCOMPARE(q.value(1).toDouble(), 6.0);

    // The next import of the same supplier finds the item by its code.
    f->cdsLanctoEst.cancel();
    click(f->sbtIncluir);
    fx.dialogs().clear();
    pickSampleLots(fx);
    fx.dialogs().answerFile(samplePath(kSample));
    fx.dialogs().answerAlert(0);
    QVERIFY(!whileMapping([](TfrmNfeMapeamento *) {}, [&] { click(f->sbtImportarNfe); }));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsItensEst.recordCount(), 3);
}

// The dialog refuses a row without a complete product or with a factor that
// is not above zero, and stays open; cancelled, the entry is as it was and
// nothing is remembered.
void TestNfeImport::mappingRefusedAndCancelled() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("DELETE FROM PRODFORNEC WHERE CDFORNECED = 'F00001' AND CDPRODFORN = 'DPA-0630'")));
    const auto restore = qScopeGuard([] {
        execSql(QStringLiteral("DELETE FROM PRODFORNEC WHERE CDFORNECED = 'F00001' AND CDPRODFORN = 'DPA-0630'"));
        execSql(QStringLiteral("INSERT INTO PRODFORNEC (CDFORNECED, CDPRODFORN, CDPRODUTO, VRFATOCONV)"
                               " VALUES ('F00001', 'DPA-0630', '1013', 1)"));
    });
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx));
    const QStringList before = entryState(f);
    fx.dialogs().clear();
    fx.dialogs().answerFile(samplePath(kSample));
    QStringList errors;
    const bool shown = whileMapping(
        [&](TfrmNfeMapeamento *d) {
            const TfrmNfeMapeamento::Row &row = d->rows().at(0);
            QTest::mouseClick(d->sbtConfirma, Qt::LeftButton);
            typeInto(row.product, QStringLiteral("0101")); // a group, not a product
            QTest::mouseClick(d->sbtConfirma, Qt::LeftButton);
            typeInto(row.product, QStringLiteral("010103"));
            typeInto(row.factor, QStringLiteral("0"));
            QTest::mouseClick(d->sbtConfirma, Qt::LeftButton);
            typeInto(row.factor, QStringLiteral("abc"));
            QTest::keyClick(row.factor, Qt::Key_Return);
            errors = fx.dialogs().texts(DialogKind::Error);
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->sbtCancela, Qt::LeftButton);
        },
        [&] { click(f->sbtImportarNfe); });
    QVERIFY(shown);
    QCOMPARE(errors, (QStringList{"Item 2: informe o produto.",
                                  "Item 2: produto 0101 não cadastrado ou de nível incompleto.",
                                  "Item 2: o fator de conversão deve ser um número maior que zero.",
                                  "Item 2: o fator de conversão deve ser um número maior que zero."}));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error).size(), 4); // the cancel itself says nothing
    QCOMPARE(entryState(f), before);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Insert);
    QSqlQuery q(est::HostDatabase());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM PRODFORNEC WHERE CDFORNECED = 'F00001' AND CDPRODFORN = 'DPA-0630'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// Each bad file shows its message and leaves the entry as the operator had
// typed it (here a description and a document value of its own).
void TestNfeImport::badFileLeavesEntry_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray nfe = sample();
    const auto with = [&](const char *from, const char *to) {
        QByteArray b = nfe;
        return b.replace(from, to);
    };
    QTest::newRow("not XML") << QByteArray("isto não é um XML") << "O arquivo não é um XML válido";
    QTest::newRow("not NF-e") << QByteArray("<?xml version=\"1.0\"?><pedido><item/></pedido>")
                              << "O arquivo não é uma NF-e: falta o elemento NFe/infNFe.";
    QTest::newRow("DTD") << with("<nfeProc", "<!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><nfeProc")
                         << "O arquivo contém uma DTD ou entidades";
    QTest::newRow("other layout") << with("023118\" versao=\"4.00\"", "023118\" versao=\"3.10\"")
                                  << "A NF-e está no leiaute 3.10; só o leiaute 4.00 é aceito.";
    QTest::newRow("check digit") << with("1405023118", "1405023117") << "tem o dígito verificador errado.";
    QTest::newRow("unknown issuer") << with("<CNPJ>45873291000160</CNPJ>", "<CNPJ>11444777000161</CNPJ>")
                                    << "não é um fornecedor cadastrado.";
    QTest::newRow("another branch") << with("<CNPJ>11222333000181</CNPJ>", "<CNPJ>11222333000262</CNPJ>")
                                    << "não à filial 0001";
    QTest::newRow("item sum") << with("<vProd>498.00</vProd>", "<vProd>499.00</vProd>")
                              << "Item 1 da NF-e: quantidade × valor unitário";
    QTest::newRow("total") << with("<vProd>1331.70</vProd>", "<vProd>1330.70</vProd>")
                           << "não confere com o total dos produtos";
    QTest::newRow("installments") << with("<vDup>665.85</vDup>\n        </dup>\n      </cobr>",
                                          "<vDup>600.00</vDup>\n        </dup>\n      </cobr>")
                                  << "A soma das duplicatas da NF-e";
    QTest::newRow("series not kept") << with("<serie>1</serie>", "<serie>7</serie>")
                                     << "A série 7 da NF-e não está cadastrada nas séries de entrada.";
}

void TestNfeImport::badFileLeavesEntry() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = write(QStringLiteral("%1.xml").arg(QTest::currentDataTag()).replace(u' ', u'_'), bytes);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx));
    setText(f->cdsLanctoEst, "DSLANCESTQ", QStringLiteral("Digitado antes"));
    const QStringList before = entryState(f);
    fx.dialogs().clear();
    fx.dialogs().answerFile(path);
    click(f->sbtImportarNfe);
    EST_VERIFY_DIALOGS(fx.dialogs());
    const QStringList errors = fx.dialogs().texts(DialogKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
    QCOMPARE(entryState(f), before);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Insert);
    QVERIFY(f->sbtImportarNfe->isEnabled());
}

// A check of the fill itself refusing half-way (the third item's product is
// inactive for the branch): the supplier, document, the two items already
// written and the proposed installments all go back.
void TestNfeImport::typingCheckRefusedLeavesEntry() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("UPDATE PRODFILI SET IDPRODATIV = 'I' WHERE CDFILIAL = '0001' AND CDPRODUTO = '1012'")));
    const auto restore = qScopeGuard([] {
        execSql(QStringLiteral("UPDATE PRODFILI SET IDPRODATIV = 'A' WHERE CDFILIAL = '0001' AND CDPRODUTO = '1012'"));
    });
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx));
    // The operator has left the party empty and typed a description: the
    // refusal's focus on the item grid then changes nothing of the header.
    BrowseFixture::focus(f->dbeDescricao);
    setText(f->cdsLanctoEst, "DSLANCESTQ", QStringLiteral("Digitado antes"));
    const QStringList before = entryState(f);
    const int seq = inNrSeqItem;
    fx.dialogs().clear();
    pickSampleLots(fx);
    fx.dialogs().answerFile(samplePath(kSample));
    click(f->sbtImportarNfe);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("Produto 010102 inativo para a filial 0001.")});
    QCOMPARE(entryState(f), before);
    QCOMPARE(inNrSeqItem, seq);
    QCOMPARE(f->cdsItensEst.changeCount(), 0); // no item row written
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Insert);
}

QTEST_MAIN(TestNfeImport)
#include "tst_nfe_import.moc"
