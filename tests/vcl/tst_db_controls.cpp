// Data-aware controls: what they show, when they put the dataset into Edit,
// when they write, and what a refusal does to the value and the focus.
#include "data/client_dataset.h"
#include "data/errors.h"
#include "support/captured_errors.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/db_text.h"
#include "vcl/event_guard.h"

#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace est;

namespace {
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

FieldSpec spec(const char *name, FieldKind kind, int size = 0) {
    FieldSpec f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.size = size;
    return f;
}

// Test screen with a two-row dataset, a list of series and the controls bound to them. Member
// order matters: the data sources point to the datasets above them, and on destruction the window
// goes first and takes its child controls along while the datasets still exist. The beforeEdit
// handler captures this, so a Screen must stay where it was built.
struct Screen {
    ClientDataSet cds{QStringLiteral("cdsLanctoEst")};
    ClientDataSet series{QStringLiteral("qrySerieEntr")};
    DataSource dts{&cds};
    DataSource dtsSerie{&series};
    QWidget window;
    DbEdit *dbeDescricao, *dbeValorDoc, *dbeInscForn;
    DBDateEditPlus *dbdEntrada;
    DbLookupCombo *dlcSerie;
    DbText *dbtNome;
    Edit *other;
    bool refuseEdit = false;

    Screen() {
        FieldSpec valor = spec("VRNOTAFISC", FieldKind::Float);
        valor.displayFormat = QStringLiteral("#,##0.00");
        valor.minValue = 0.0;
        FieldSpec insc = spec("NRINSJURNF", FieldKind::String, 14);
        // The 0 in the second part keeps the punctuation out of the stored value, so 14 digits fit
        // a field of size 14 although 18 characters are shown.
        insc.editMask = QStringLiteral("99.999.999/9999-99;0;_");
        cds.addFields({spec("DSLANCESTQ", FieldKind::String, 10), valor, spec("DTLANCESTQ", FieldKind::DateTime),
                       spec("CDSERIEENTR", FieldKind::String, 3), insc});
        cds.createDataSet();
        // Row 0 is Primeira, 1234.5, 18 December, series 1; row 1 is Segunda, 10, 17 December,
        // series 2. The tests compare against these values.
        for (int i = 0; i < 2; ++i) {
            cds.append();
            cds.fieldByName("DSLANCESTQ").setAsString(i ? "Segunda" : "Primeira");
            cds.fieldByName("VRNOTAFISC").setAsFloat(i ? 10 : 1234.5);
            cds.fieldByName("DTLANCESTQ").setAsDateTime(day(2026, 12, 18 - i));
            cds.fieldByName("CDSERIEENTR").setAsString(i ? "2" : "1");
            cds.fieldByName("NRINSJURNF").setAsString("11222333000181");
            cds.post();
        }
        // Appending leaves the cursor on the second row; the tests start from the first.
        cds.first();
        // Throwing here stops the dataset from entering Edit, so a control has to undo or ignore
        // the key that asked for it.
        cds.beforeEdit = [this](ClientDataSet &) {
            if (refuseEdit)
                throw Error(QStringLiteral("Operação bloqueada!"));
        };
        series.addFields({spec("CDSERIE", FieldKind::String, 3), spec("DSSERIE", FieldKind::String, 20)});
        series.createDataSet();
        // The key U differs from the first letter of its text, Avulsa, which lets a test tell a
        // written key from a written text.
        for (const auto &[k, d] : {std::pair{"1", "Série Um"}, {"2", "Série Dois"}, {"U", "Avulsa"}}) {
            series.append();
            series.fieldByName("CDSERIE").setAsString(k);
            series.fieldByName("DSSERIE").setAsString(d);
            series.post();
        }

        auto *lay = new QVBoxLayout(&window);
        // Creation order is the tab order, and tests that press Tab rely on it: description,
        // value, registration, date, series. A control inserted in between would change where the
        // focus lands.
        dbeDescricao = new DbEdit(&window);
        dbeValorDoc = new DbEdit(&window);
        dbeInscForn = new DbEdit(&window);
        dbdEntrada = new DBDateEditPlus(&window);
        dlcSerie = new DbLookupCombo(&window);
        dbtNome = new DbText(&window);
        other = new Edit(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{dbeDescricao, dbeValorDoc, dbeInscForn, dbdEntrada,
                                                           dlcSerie, dbtNome, other})
            lay->addWidget(w);
        dbeDescricao->setDataSource(&dts);
        dbeDescricao->setDataField("DSLANCESTQ");
        dbeValorDoc->setDataSource(&dts);
        dbeValorDoc->setDataField("VRNOTAFISC");
        dbeInscForn->setDataSource(&dts);
        dbeInscForn->setDataField("NRINSJURNF");
        dbdEntrada->setDataSource(&dts);
        dbdEntrada->setDataField("DTLANCESTQ");
        dlcSerie->setListSource(&dtsSerie);
        dlcSerie->setKeyField("CDSERIE");
        dlcSerie->setListField("DSSERIE");
        dlcSerie->setDataSource(&dts);
        dlcSerie->setDataField("CDSERIEENTR");
        dbtNome->setDataSource(&dts);
        dbtNome->setDataField("DSLANCESTQ");
        window.show();
        window.activateWindow();
    }
    Field &f(const char *name) { return cds.fieldByName(QString::fromLatin1(name)); }
    // Focus can arrive late, so this waits for it. If it does not come, the failure is recorded
    // and control leaves this helper, not the calling test.
    void focus(QWidget *w) {
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }
};
} // namespace

class TstDbControls : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    // Runs before each test function and each data row, so the message counts below start from
    // zero.
    void init() { errors.emplace(); }
    void cleanup() { errors.reset(); }

    void showsWhatTheFieldHolds() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QCOMPARE(s.dbeValorDoc->text(), QStringLiteral("1.234,50"));
        QCOMPARE(s.dbeInscForn->text(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(s.dbdEntrada->date(), QDate(2026, 12, 18));
        QCOMPARE(s.dlcSerie->currentText(), QStringLiteral("Série Um"));
        QCOMPARE(s.dbtNome->text(), QStringLiteral("Primeira"));
        // Entered, an edit shows the edit text.
        s.focus(s.dbeValorDoc);
        QCOMPARE(s.dbeValorDoc->text(), s.f("VRNOTAFISC").editText());
        s.focus(s.other);
        QCOMPARE(s.dbeValorDoc->text(), QStringLiteral("1.234,50"));
        // They follow the cursor.
        s.cds.next();
        QCOMPARE(s.dbeValorDoc->text(), QStringLiteral("10,00"));
        QCOMPARE(s.dbdEntrada->date(), QDate(2026, 12, 17));
        QCOMPARE(s.dlcSerie->currentText(), QStringLiteral("Série Dois"));
        QCOMPARE(s.dbtNome->text(), QStringLiteral("Segunda"));
    }

    void typingEditsAndLeavingWrites() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.focus(s.dbeDescricao);
        s.dbeDescricao->selectAll();
        QTest::keyClicks(s.dbeDescricao, QStringLiteral("Nota de marco extra"));
        QCOMPARE(s.cds.state(), DataSetState::Edit);
        QCOMPARE(s.dbeDescricao->text(), QStringLiteral("Nota de ma")); // the field's size
        QCOMPARE(s.f("DSLANCESTQ").asString(), QStringLiteral("Primeira")); // not yet
        // The typed text stays in the control until this Tab writes it; dbtNome, bound to the same
        // field, changes at that moment too.
        QTest::keyClick(s.dbeDescricao, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.dbeValorDoc);
        QCOMPARE(s.f("DSLANCESTQ").asString(), QStringLiteral("Nota de ma"));
        QCOMPARE(s.dbtNome->text(), QStringLiteral("Nota de ma"));
    }

    void postWritesThePendingText() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.focus(s.dbeDescricao);
        s.dbeDescricao->selectAll();
        QTest::keyClicks(s.dbeDescricao, QStringLiteral("Pendente"));
        s.cds.post(); // a command button posts while the edit keeps the focus
        // post has to fetch the text from the control itself, since no focus change has written
        // it.
        QCOMPARE(s.f("DSLANCESTQ").asString(), QStringLiteral("Pendente"));
        QCOMPARE(s.cds.state(), DataSetState::Browse);
        QCOMPARE(s.cds.changeCount(), 2); // the two appends, edited
    }

    void refusedEditDropsTheKey() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.refuseEdit = true;
        s.focus(s.dbeDescricao);
        // The key asks for Edit, beforeEdit throws, and the error is reported instead of escaping
        // from the key event; text and state stay as they were.
        QTest::keyClicks(s.dbeDescricao, QStringLiteral("x"));
        QCOMPARE(s.cds.state(), DataSetState::Browse);
        QCOMPARE(s.dbeDescricao->text(), QStringLiteral("Primeira"));
        QCOMPARE(errors->messages, QStringList{"Operação bloqueada!"});
        s.focus(s.dbdEntrada);
        // Date editor and combo take the same refusal. The combo must fall back to its item, as
        // Down would otherwise leave Série Dois on display over an unchanged field.
        QTest::keyClick(s.dbdEntrada, Qt::Key_1);
        QCOMPARE(s.dbdEntrada->date(), QDate(2026, 12, 18));
        s.focus(s.dlcSerie);
        QTest::keyClick(s.dlcSerie, Qt::Key_Down);
        QCOMPARE(s.dlcSerie->currentText(), QStringLiteral("Série Um"));
        QCOMPARE(s.cds.state(), DataSetState::Browse);
    }

    void refusedValueKeepsFocusAndOldValue_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byValidator");
        QTest::newRow("below the minimum") << "-5" << false;
        QTest::newRow("not a number") << "abc" << false;
        // 99 is above the minimum and a proper number, so the refusal can come from onValidate
        // alone.
        QTest::newRow("validator") << "99" << true;
    }
    void refusedValueKeepsFocusAndOldValue() {
        QFETCH(QString, typed);
        QFETCH(bool, byValidator);
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        if (byValidator)
            s.f("VRNOTAFISC").onValidate = [](Field &f) {
                // The handler sees the new value through asFloat() before it is accepted; throwing
                // rejects it and the field keeps 1234.5.
                if (f.asFloat() == 99)
                    throw Error(QStringLiteral("Valor inválido."));
            };
        s.focus(s.dbeValorDoc);
        s.dbeValorDoc->selectAll();
        QTest::keyClicks(s.dbeValorDoc, typed);
        QTest::keyClick(s.dbeValorDoc, Qt::Key_Tab);
        // Tab does not move on: the refused write holds the focus, leaves the field alone and
        // reports one message.
        QCOMPARE(QApplication::focusWidget(), s.dbeValorDoc);
        QCOMPARE(s.f("VRNOTAFISC").asFloat(), 1234.5);
        QCOMPARE(s.dbeValorDoc->text(), typed); // the operator's text stays to be corrected
        QCOMPARE(errors->messages.size(), 1);
        if (byValidator)
            QCOMPARE(errors->messages.first(), QStringLiteral("Valor inválido."));
        // A post is refused the same way.
        QVERIFY_THROWS_EXCEPTION(Error, s.cds.post());
        // The failed post leaves the dataset in Edit, so the operator can still correct or cancel.
        QCOMPARE(s.cds.state(), DataSetState::Edit);
        // Escape gives the field's value back.
        QTest::keyClick(s.dbeValorDoc, Qt::Key_Escape);
        QCOMPARE(s.dbeValorDoc->text(), s.f("VRNOTAFISC").editText());
        QTest::keyClick(s.dbeValorDoc, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.dbeInscForn);
    }

    void maskedFieldWritesTheBareValue() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.focus(s.dbeInscForn);
        // The mask already holds digits; from its first position the new ones overwrite them and
        // the cursor skips the punctuation.
        s.dbeInscForn->home(false);
        QTest::keyClicks(s.dbeInscForn, QStringLiteral("44555666000199"));
        QCOMPARE(s.dbeInscForn->displayText(), QStringLiteral("44.555.666/0001-99"));
        QTest::keyClick(s.dbeInscForn, Qt::Key_Tab);
        QCOMPARE(s.f("NRINSJURNF").asString(), QStringLiteral("44555666000199"));
    }

    void dateEditor_data() {
        QTest::addColumn<QString>("typed"); // "" clears
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("new date") << "01122026" << true << day(2026, 12, 1);
        // An invalid QDateTime stands for a NULL field here, so clearing the editor has to write
        // NULL and not the zero date.
        QTest::newRow("emptied") << "" << true << QDateTime();
        QTest::newRow("not a date") << "31022026" << false << day(2026, 12, 18);
    }
    void dateEditor() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QDateTime, value);
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.focus(s.dbdEntrada);
        s.dbdEntrada->selectAll();
        // Empties the mask first; in the "emptied" row nothing is typed after it, and Tab writes
        // the cleared value.
        QTest::keyClick(s.dbdEntrada, Qt::Key_Delete);
        s.dbdEntrada->home(false);
        QTest::keyClicks(s.dbdEntrada, typed);
        QTest::keyClick(s.dbdEntrada, Qt::Key_Tab);
        // The cast gives both branches a common type, as the two control classes differ. dlcSerie
        // is the next control in tab order.
        QCOMPARE(QApplication::focusWidget(), accepted ? static_cast<QWidget *>(s.dlcSerie) : s.dbdEntrada);
        QCOMPARE(s.f("DTLANCESTQ").isNull(), !value.isValid());
        if (value.isValid())
            QCOMPARE(s.f("DTLANCESTQ").asDateTime(), value);
        QCOMPARE(errors->messages.size(), accepted ? 0 : 1);
    }

    void lookupComboWritesTheKey() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.focus(s.dlcSerie);
        // Moves from series 1 to 2 and writes at once, without waiting for the focus to leave as
        // the edits do.
        QTest::keyClick(s.dlcSerie, Qt::Key_Down);
        QCOMPARE(s.cds.state(), DataSetState::Edit);
        QCOMPARE(s.f("CDSERIEENTR").asString(), QStringLiteral("2"));
        QTest::keyClick(s.dlcSerie, Qt::Key_A); // first letter of "Avulsa"
        QCOMPARE(s.f("CDSERIEENTR").asString(), QStringLiteral("U"));
        s.cds.cancel();
        QCOMPARE(s.dlcSerie->currentText(), QStringLiteral("Série Um"));
        // A value the list does not hold shows as no item.
        s.cds.edit();
        s.f("CDSERIEENTR").setAsString("9");
        // No item matches key 9, so the combo must show none rather than keep Série Um.
        QCOMPARE(s.dlcSerie->currentIndex(), -1);
        QVERIFY(s.dlcSerie->keyValue().isNull());
    }

    void readOnlyByTheScreenSurvivesReloads() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.dbeDescricao->setReadOnly(true);
        s.dbdEntrada->setReadOnly(true);
        s.cds.next(); // reload
        // Being in Edit already, the dataset would accept typing, so the control's own flag is
        // what stops the keys below.
        s.cds.edit(); // and a state change
        s.focus(s.dbeDescricao);
        QTest::keyClicks(s.dbeDescricao, QStringLiteral("x"));
        QCOMPARE(s.dbeDescricao->text(), QStringLiteral("Segunda"));
        s.focus(s.dbdEntrada);
        s.dbdEntrada->home(false);
        QTest::keyClicks(s.dbdEntrada, QStringLiteral("01"));
        QCOMPARE(s.dbdEntrada->date(), QDate(2026, 12, 17));
        s.dbdEntrada->setReadOnly(false);
        s.dbdEntrada->home(false);
        // Overwrites the day part alone: 17/12/2026 becomes 01/12/2026, a valid date again.
        QTest::keyClicks(s.dbdEntrada, QStringLiteral("01"));
        QCOMPARE(s.dbdEntrada->date(), QDate(2026, 12, 1));
    }

    void readOnlyFieldTakesNoKeys() {
        Screen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.f("DSLANCESTQ").setReadOnly(true);
        // Makes the controls read the field's new read-only flag; the flag was set after they had
        // been bound.
        s.cds.resync();
        s.focus(s.dbeDescricao);
        QTest::keyClicks(s.dbeDescricao, QStringLiteral("x"));
        QCOMPARE(s.cds.state(), DataSetState::Browse);
        QCOMPARE(s.dbeDescricao->text(), QStringLiteral("Primeira"));
        // The qualified name asks QLineEdit itself, whose flag is what blocks the keys.
        QVERIFY(s.dbeDescricao->QLineEdit::isReadOnly());
    }
};

QTEST_MAIN(TstDbControls)
#include "tst_db_controls.moc"
