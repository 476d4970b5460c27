// The services that work on datasets, widgets and the host's database:
// DateSetText, Seta_Campo_Null, SetChildEnabled, ValidaFilial.
#include "data/client_dataset.h"
#include "data/errors.h"
#include "suite/consiste.h"
#include "suite/date_utils.h"
#include "suite/host_state.h"
#include "suite/scripted_dialogs.h"
#include "suite/trad.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace est;

namespace {
// initTestCase opens this connection, init puts its name in the host state and cleanupTestCase
// removes it, so the three have to use the same string.
const char *const kConnection = "tst_consiste_data";

FieldSpec spec(const QString &name, FieldKind kind, int size = 0, bool calculated = false) {
    FieldSpec s;
    s.name = name;
    s.kind = kind;
    s.size = size;
    s.calculated = calculated;
    return s;
}
} // namespace

// Qt Test runs initTestCase once, init before each test function and again before each data row,
// and cleanupTestCase at the end. The database is therefore shared by the tests, while the host
// state starts afresh for each row.
class TestConsisteData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void dateSetText_data();
    void dateSetText();
    void setaCampoNull();
    void setaCampoNullBrowsing();
    void setChildEnabled();
    void tradGoesThroughTheTranslator();
    void validaFilial_data();
    void validaFilial();
    void validaFilialWithoutDatabase();

private:
    // Holds filial.db. The folder is deleted with the test object, which happens after
    // cleanupTestCase has closed the connection.
    QTemporaryDir m_dir;
};

// Branches 0001 and 0002 exist and 0009 does not; the rows of validaFilial_data rely on that. A
// QVERIFY that fails here makes Qt Test skip the test functions, so none of them runs against a
// half-made table.
void TestConsisteData::initTestCase() {
    QVERIFY(m_dir.isValid());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    db.setDatabaseName(m_dir.filePath(QStringLiteral("filial.db")));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO FILIAL VALUES ('0001', 'Matriz'), ('0002', 'Filial Norte')")));
}

void TestConsisteData::cleanupTestCase() {
    // The handle is a temporary that dies with this statement. Qt wants no QSqlDatabase copy left
    // when removeDatabase runs; a named variable here would still be alive on the next line.
    QSqlDatabase::database(QLatin1String(kConnection)).close();
    QSqlDatabase::removeDatabase(QLatin1String(kConnection));
}

// validaFilial changes moduFili and filiProc, and validaFilialWithoutDatabase clears the
// connection name. Resetting first and then setting the connection keeps the tests independent of
// their order.
void TestConsisteData::init() {
    resetHostState();
    hostState().databaseConnection = QLatin1String(kConnection);
}

// A row has one of three outcomes: a valid date is stored, a blank mask clears the field, and
// other text is refused. Refused rows carry a null date too, but there it is not looked at. The
// day comes first: "1/2/2026" is 1 February.
void TestConsisteData::dateSetText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("stored");  // null: field cleared
    QTest::addColumn<bool>("refused");
    QTest::newRow("full date") << "18/12/2026" << QDate(2026, 12, 18) << false;
    QTest::newRow("one-digit day and month") << "1/2/2026" << QDate(2026, 2, 1) << false;
    QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29) << false;
    QTest::newRow("empty mask") << "  /  /    " << QDate() << false;
    QTest::newRow("mask placeholders") << "__/__/____" << QDate() << false;
    QTest::newRow("nothing") << "" << QDate() << false;
    QTest::newRow("no such day") << "31/02/2026" << QDate() << true;
    QTest::newRow("not a leap year") << "29/02/2026" << QDate() << true;
    QTest::newRow("month 13") << "01/13/2026" << QDate() << true;
    QTest::newRow("half typed") << "18/12/____" << QDate() << true;
    QTest::newRow("two-digit year") << "18/12/26" << QDate() << true;
    QTest::newRow("other separator") << "18-12-2026" << QDate() << true;
}

void TestConsisteData::dateSetText() {
    QFETCH(QString, text);
    QFETCH(QDate, stored);
    QFETCH(bool, refused);
    ClientDataSet ds(QStringLiteral("cdsContaPagar"));
    ds.addField(spec(QStringLiteral("DTORIGVENPAG"), FieldKind::DateTime));
    ds.createDataSet();
    ds.append();
    Field &f = ds.fieldByName(QStringLiteral("DTORIGVENPAG"));
    // The field starts with a value of its own, so a cleared field can be told from one that was
    // never touched, and a refusal from a silent overwrite.
    const QDateTime before(QDate(2026, 1, 5), QTime(0, 0));
    f.setAsDateTime(before);
    // Has to be tested before stored.isNull(): "31/02/2026" also has a null date and would
    // otherwise be taken for a row that clears the field.
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(Error, DateSetText(f, text));
        // A refusal must leave the old value: after "18/12/____" the field still reads 5 January
        // 2026, 00:00.
        QCOMPARE(f.asDateTime(), before);
    } else if (stored.isNull()) {
        DateSetText(f, text);
        QVERIFY(f.isNull());
    } else {
        DateSetText(f, text);
        QCOMPARE(f.asDateTime(), QDateTime(stored, QTime(0, 0)));
    }
}

// Covers the values a record can hold at this point: only spaces, text with leading zeros, a null
// string and a numeric zero. The first and the third must become null, the other two must stay as
// they are.
void TestConsisteData::setaCampoNull() {
    ClientDataSet ds(QStringLiteral("cdsLanctoEst"));
    ds.addField(spec(QStringLiteral("DSLANCESTQ"), FieldKind::String, 40));
    ds.addField(spec(QStringLiteral("NRNOTAFISC"), FieldKind::String, 7));
    ds.addField(spec(QStringLiteral("CDSERIEENTR"), FieldKind::String, 5));
    ds.addField(spec(QStringLiteral("VRNOTAFISC"), FieldKind::Float));
    ds.addField(spec(QStringLiteral("DTDESC"), FieldKind::String, 20, true));
    // Gives the calculated field a blank text, so Seta_Campo_Null meets a blank string that comes
    // from the handler and not from user input. The call and the later post() must get through
    // without an exception.
    ds.onCalcFields = [](ClientDataSet &d) { d.fieldByName(QStringLiteral("DTDESC")).setAsString(QStringLiteral(" ")); };
    ds.createDataSet();
    ds.append();
    ds.fieldByName(QStringLiteral("DSLANCESTQ")).setAsString(QStringLiteral("   "));
    ds.fieldByName(QStringLiteral("NRNOTAFISC")).setAsString(QStringLiteral("0000123"));
    ds.fieldByName(QStringLiteral("CDSERIEENTR")).setAsString(QString());
    ds.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(0);

    Seta_Campo_Null(ds);

    QVERIFY(ds.fieldByName(QStringLiteral("DSLANCESTQ")).isNull());
    QCOMPARE(ds.fieldByName(QStringLiteral("NRNOTAFISC")).asString(), QStringLiteral("0000123"));
    QVERIFY(ds.fieldByName(QStringLiteral("CDSERIEENTR")).isNull());
    QVERIFY(!ds.fieldByName(QStringLiteral("VRNOTAFISC")).isNull()); // zero is a value
    // Posting must not bring the spaces back, so the null is checked once more on the stored
    // record.
    ds.post();
    QVERIFY(ds.fieldByName(QStringLiteral("DSLANCESTQ")).isNull());
}

// append() and post() leave one stored record and the dataset in Browse. The single change counted
// at the end is that insert; a write by Seta_Campo_Null would show in the state, the text or the
// count.
void TestConsisteData::setaCampoNullBrowsing() {
    ClientDataSet ds;
    ds.addField(spec(QStringLiteral("DSLANCESTQ"), FieldKind::String, 40));
    ds.createDataSet();
    ds.append();
    ds.fieldByName(QStringLiteral("DSLANCESTQ")).setAsString(QStringLiteral(" "));
    ds.post();
    Seta_Campo_Null(ds); // a browsing record is not changed
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.fieldByName(QStringLiteral("DSLANCESTQ")).asString(), QStringLiteral(" "));
    QCOMPARE(ds.changeCount(), 1);
}

void TestConsisteData::setChildEnabled() {
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *group = new QGroupBox(&panel);
    auto *inner = new QCheckBox(group);
    auto *innerOff = new QCheckBox(group);
    // Disabled explicitly, unlike inner, which is only disabled while its group is. Qt remembers
    // the difference, so enabling the group again brings back inner but not this box.
    innerOff->setEnabled(false);

    SetChildEnabled(&panel, false);
    // The call works on what is inside the panel; the panel itself keeps its state.
    QVERIFY(panel.isEnabled());
    QVERIFY(!edit->isEnabled());
    QVERIFY(!group->isEnabled());
    QVERIFY(!inner->isEnabled());

    SetChildEnabled(&panel, true);
    QVERIFY(edit->isEnabled());
    QVERIFY(group->isEnabled());
    QVERIFY(inner->isEnabled());
    QVERIFY(!innerOff->isEnabled()); // its own state comes back
    SetChildEnabled(nullptr, false);
}

void TestConsisteData::tradGoesThroughTheTranslator() {
    QWidget form;
    form.setWindowTitle(QStringLiteral("Lançamentos de Entrada "));
    Trad(&form); // none installed: the suite's own texts stay
    QCOMPARE(form.windowTitle(), QStringLiteral("Lançamentos de Entrada "));

    const Translator previous = setTranslator([](QWidget *w) { w->setWindowTitle(QStringLiteral("Stock entries")); });
    Trad(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Stock entries"));
    // The translator installed above uses its pointer unchecked, so Trad has to return on null
    // before calling it.
    Trad(nullptr);
    setTranslator(previous);
}

// "ok" means a true result, "false" a false result without a dialog, and "abort" an error dialog
// followed by Abort. With moduFili set, only the host's own branch 0001 is accepted. An unknown
// branch gets the "não cadastrada" text in that mode too, so existence is decided before access.
void TestConsisteData::validaFilial_data() {
    QTest::addColumn<bool>("moduFili");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("showMessage");
    QTest::addColumn<QString>("outcome"); // "ok", "false" or "abort"
    QTest::addColumn<QString>("message");
    QTest::newRow("free: existing branch") << false << "0002" << true << "ok" << "";
    QTest::newRow("free: unknown branch") << false << "0009" << true << "abort" << "Filial 0009 não cadastrada.";
    QTest::newRow("free: unknown, quiet") << false << "0009" << false << "false" << "";
    QTest::newRow("fixed: host branch") << true << "0001" << true << "ok" << "";
    QTest::newRow("fixed: other branch")
        << true << "0002" << true << "abort" << "Usuário sem acesso à filial 0002: trabalhe na filial 0001.";
    QTest::newRow("fixed: other, quiet") << true << "0002" << false << "false" << "";
    QTest::newRow("fixed: unknown branch") << true << "0009" << true << "abort" << "Filial 0009 não cadastrada.";
    // Pasted into the SQL text, this code would make the condition true for each row and the
    // result "ok". The expected false requires the whole string to be compared with CDFILIAL as
    // one value.
    QTest::newRow("injection text is a value") << false << "0001' OR '1'='1" << false << "false" << "";
}

void TestConsisteData::validaFilial() {
    QFETCH(bool, moduFili);
    QFETCH(QString, code);
    QFETCH(bool, showMessage);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    hostState().moduFili = moduFili;
    // Set for the free rows too: "0002" must pass there although the host works in 0001, because
    // moduFili is off.
    hostState().filiProc = QStringLiteral("0001");
    ScriptedDialogs d;
    DialogsScope scope(d);

    if (outcome == QLatin1String("abort")) {
        QVERIFY_THROWS_EXCEPTION(Abort, ValidaFilial(code, showMessage));
        QCOMPARE(d.texts(DialogKind::Error), QStringList{message});
    } else {
        QCOMPARE(ValidaFilial(code, showMessage), outcome == QLatin1String("ok"));
        // Accepted codes and quiet refusals must not open a dialog of any kind, not just no error.
        QVERIFY(d.texts().isEmpty());
    }
    EST_VERIFY_DIALOGS(d);
}

// Uses a code that exists in the table, so the Error can only come from the missing connection
// name and not from an unknown branch.
void TestConsisteData::validaFilialWithoutDatabase() {
    hostState().databaseConnection.clear();
    QVERIFY_THROWS_EXCEPTION(Error, ValidaFilial(QStringLiteral("0001"), true));
}

// The widget tests need a QApplication, which QTEST_MAIN creates when Qt Widgets is in use. The
// moc file is included below because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestConsisteData)
#include "tst_consiste_data.moc"
