// The search services with scripted answers: list texts, matching, the pick
// list, the multi-selection, the find dialog and the search button.
#include "search_fixture.h"

#include "suite/scripted_dialogs.h"
#include "suite/search.h"
#include "suite/search_button.h"
#include "suite/search_dialogs.h"
#include "vcl/event_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace est;
using namespace searchtest;

// A macro rather than a function, so that a failure ends the test that uses it and is reported at
// its line. The argument is evaluated twice and should be a plain variable.
#define VERIFY_PICKS(p) QVERIFY2((p).failures().isEmpty(), qPrintable((p).failures().join(QLatin1Char('\n'))))

// Each test queues its answers in ScriptedPickDialogs before it calls a search service, since the
// service asks and returns within the one call. Afterwards the test compares the result, the
// dataset's row and the record of dialogs shown; VERIFY_PICKS then turns any mismatch between
// script and search into a failure. Branches serves the pick lists and the button, Products the
// text search. The list texts are tested on their own, because PesquisaLista takes and returns its
// marks in that form.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void listTextRoundTrip_data();
    void listTextRoundTrip();
    void listTextParsing_data();
    void listTextParsing();
    void findRowMatches_data();
    void findRowMatches();
    void pickList_data();
    void pickList();
    void unansweredPickFailsClearly();
    void multiSelection_data();
    void multiSelection();
    void multiSelectionNeedsTheKeyField();
    void find_data();
    void find();
    void searchButton_data();
    void searchButton();
    void searchButtonFromItsEdit();
};

void TestSearch::listTextRoundTrip_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("text");
    // No values and an empty text stand for each other. A single empty value is different: it is
    // written as a pair of quotes.
    QTest::newRow("nothing chosen") << QStringList{} << QString();
    QTest::newRow("one value") << QStringList{"A1"} << "'A1'";
    QTest::newRow("several values") << QStringList{"1", "U", "10"} << "'1','U','10'";
    // A quote inside a value is doubled, which tells it apart from the quote that ends the value.
    QTest::newRow("quote inside") << QStringList{"D'AGUA"} << "'D''AGUA'";
    QTest::newRow("comma and blanks inside") << QStringList{" 1,2 ", ""} << "' 1,2 ',''";
    QTest::newRow("accented letters") << QStringList{QStringLiteral("Série ç")} << QStringLiteral("'Série ç'");
    // Every quote of the value is doubled, so the commas, brackets and words between them remain
    // part of one single value.
    QTest::newRow("SQL metacharacters") << QStringList{"1') OR ('1'='1"} << "'1'') OR (''1''=''1'";
}

// Both directions are checked against the same pair, so a mistake made alike in writing and
// reading cannot cancel itself out.
void TestSearch::listTextRoundTrip() {
    QFETCH(QStringList, values);
    QFETCH(QString, text);
    QCOMPARE(formatListText(values), text);
    QCOMPARE(parseListText(text), values);
}

void TestSearch::listTextParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("values");
    // Blanks outside the quotes are skipped, while those inside a value are kept, as the round
    // trip shows.
    QTest::newRow("blanks around values") << " 'A' , 'B' " << true << QStringList{"A", "B"};
    QTest::newRow("only blanks") << "   " << true << QStringList{};
    QTest::newRow("no quotes") << "A1" << false << QStringList{};
    QTest::newRow("unterminated") << "'A1" << false << QStringList{};
    QTest::newRow("missing comma") << "'A1' 'B2'" << false << QStringList{};
    // A comma promises another value, so a text that ends in one is refused rather than read as a
    // list with one value.
    QTest::newRow("trailing comma") << "'A1'," << false << QStringList{};
    QTest::newRow("leading comma") << ",'A1'" << false << QStringList{};
    QTest::newRow("text after a value") << "'A1'x" << false << QStringList{};
}

// For an invalid text the whole call must throw. The expected values are left empty in those rows
// and are not looked at.
void TestSearch::listTextParsing() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, values);
    if (valid)
        QCOMPARE(parseListText(text), values);
    else
        QVERIFY_THROWS_EXCEPTION(Error, parseListText(text));
}

void TestSearch::findRowMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("row");
    QTest::newRow("start, without case") << "porca" << 0 << false << true << 1;
    // Starting at row 2 passes over the match in row 1 and finds the next one in row 3.
    QTest::newRow("from a later row") << "porca" << 2 << false << true << 3;
    // The same row 3 contains this word, but not at its start, so only the partial search of the
    // next case can find it.
    QTest::newRow("the start only") << "sextavada" << 0 << false << true << -1;
    QTest::newRow("any part") << "SEXTA" << 0 << true << true << 3;
    QTest::newRow("backwards") << "p" << 2 << false << false << 1;
    QTest::newRow("nothing matches") << "prego" << 0 << false << true << -1;
    // An empty text would be contained in every value. It must count as no match, even with the
    // partial search.
    QTest::newRow("empty text") << "" << 0 << true << true << -1;
}

void TestSearch::findRowMatches() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(bool, partial);
    QFETCH(bool, forward);
    QFETCH(int, row);
    Products p;
    QCOMPARE(findRow(p.ds, {1}, text, from, partial, forward), row);
}

void TestSearch::pickList_data() {
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("picked") << true << "Filial" << true << "0002" << "Filial" << "";
    // The test starts on the last row, "0003", and a cancelled list has to bring the cursor back
    // there.
    QTest::newRow("cancelled goes back") << false << "Filial" << false << "0003" << "Filial" << "";
    // The bar splits the title: what comes before it becomes the caption, the rest the subtitle.
    QTest::newRow("title with a second line")
        << true << QStringLiteral("Produto|Filial 0001") << true << "0002" << "Produto" << "Filial 0001";
}

void TestSearch::pickList() {
    QFETCH(bool, pick);
    QFETCH(QString, title);
    QFETCH(bool, picked);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, subtitle);
    Branches b;
    b.load();
    // Starts away from "0002", so a pick that did not move the cursor would be noticed.
    b.ds.last();
    ScriptedPickDialogs picks;
    if (pick)
        picks.pickWhere(QStringLiteral("NMFILIAL"), QStringLiteral("filial centro"));
    else
        picks.cancel();
    QCOMPARE(Pesquisar_Plus(&b.source, title, false, true), picked);
    QCOMPARE(b.ds.fieldByName(QStringLiteral("CDFILIAL")).asString(), code);
    QCOMPARE(picks.shown().size(), 1);
    QCOMPARE(picks.shown()[0].title, caption);
    QCOMPARE(picks.shown()[0].subtitle, subtitle);
    QCOMPARE(picks.shown()[0].rows, 3);
    VERIFY_PICKS(picks);
}

// Two faults in a script are provoked: a dialog with no answer queued, and an answer that fits no
// row. Both must count as not picked, leave the cursor on row 0 and be described in the failures.
void TestSearch::unansweredPickFailsClearly() {
    Branches b;
    b.load();
    QStringList failures;
    {
        ScriptedPickDialogs picks;
        QVERIFY(!Pesquisar_Plus(&b.source, QStringLiteral("Filial")));
        picks.pickWhere(QStringLiteral("CDFILIAL"), QStringLiteral("9999"));
        QVERIFY(!Pesquisar_Plus(&b.source, QStringLiteral("Filial")));
        // Copied out because the scripted dialogs end with this block.
        failures = picks.failures();
        // The warnings come when the object is destroyed at the end of the block, so they are
        // announced just before it. One call covers one message, hence two calls, and Qt Test
        // fails if an announced message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ScriptedPickDialogs: .*")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ScriptedPickDialogs: .*")));
    }
    QCOMPARE(failures.size(), 2);
    QVERIFY(failures[0].contains(QStringLiteral("no answer")));
    QVERIFY(failures[1].contains(QStringLiteral("CDFILIAL=9999")));
    QCOMPARE(b.ds.recNo(), 0);
}

void TestSearch::multiSelection_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("answer"); // mark, keep, cancel
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("after");
    QTest::newRow("marks two rows") << "" << "mark" << QStringList{"Depósito Sul", "Matriz"} << true
                                    << "'0001','0003'";
    // "0009" has no row in the list, so confirming without a change returns "0002" alone.
    QTest::newRow("keeps the opening marks") << "'0002','0009'" << "keep" << QStringList{} << true << "'0002'";
    // Confirming with no marks empties the list, while the cancelled case below keeps it. The two
    // differ only in the answer.
    QTest::newRow("unmarks every row") << "'0002'" << "mark" << QStringList{} << true << "";
    QTest::newRow("cancel leaves the list") << "'0002'" << "cancel" << QStringList{} << false << "'0002'";
}

void TestSearch::multiSelection() {
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(QStringList, marks);
    QFETCH(bool, confirmed);
    QFETCH(QString, after);
    Branches b;
    b.load();
    b.ds.setRecNo(1);
    ScriptedPickDialogs picks;
    if (answer == QLatin1String("mark"))
        picks.markWhere(QStringLiteral("NMFILIAL"), marks);
    else if (answer == QLatin1String("keep"))
        picks.keepMarks();
    else
        picks.cancel();
    // The service changes the list through its parameter, so it works on a copy and the opening
    // text stays available for the check of the marks.
    QString list = before;
    QCOMPARE(PesquisaLista(&b.source, QStringLiteral("CDFILIAL"), QStringLiteral("Filial"), false, list), confirmed);
    QCOMPARE(list, after);
    QCOMPARE(picks.shown().size(), 1);
    QCOMPARE(picks.shown()[0].kind, ScriptedPickDialogs::Kind::MultiPick);
    // The dialog is given every value of the opening list, including one that has no row.
    QCOMPARE(picks.shown()[0].marked, parseListText(before));
    QCOMPARE(b.ds.recNo(), 1); // the dataset stays where it was
    VERIFY_PICKS(picks);
}

void TestSearch::multiSelectionNeedsTheKeyField() {
    Branches b;
    b.load();
    ScriptedPickDialogs picks;
    QString list;
    // The missing key field must be noticed before a dialog opens, so the operator never marks
    // rows that could not be turned into a list.
    QVERIFY_THROWS_EXCEPTION(Error, PesquisaLista(&b.source, QStringLiteral("CDSERIE"), QString(), false, list));
    QVERIFY(picks.shown().isEmpty());
}

void TestSearch::find_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("found") << true << "porca" << true << 1 << 1;
    QTest::newRow("not found stays") << true << "prego" << false << 2 << 1;
    // Without rows there is nothing to search: recNo is -1 and the dialog is not even opened.
    QTest::newRow("empty dataset shows nothing") << false << "" << false << -1 << 0;
}

void TestSearch::find() {
    QFETCH(bool, loaded);
    QFETCH(QString, value);
    QFETCH(bool, found);
    QFETCH(int, row);
    QFETCH(int, dialogs);
    Products p;
    if (!loaded)
        p.ds.emptyDataSet();
    else
        p.ds.setRecNo(2);
    ScriptedPickDialogs picks;
    // An answer is queued only where a dialog is expected.
    if (dialogs)
        picks.findWhere(QStringLiteral("NMPRODUTO"), value);
    // When nothing is found, the cursor has to stay on row 2, where the test put it.
    QCOMPARE(Procura(p.ds), found);
    QCOMPARE(p.ds.recNo(), row);
    QCOMPARE(picks.shown().size(), dialogs);
    VERIFY_PICKS(picks);
}

void TestSearch::searchButton_data() {
    QTest::addColumn<bool>("cancelBefore");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<bool>("ownClick");
    QTest::addColumn<int>("pickLists");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("picked row copied by the after-search")
        << false << false << false << 1 << "0002" << QStringList{};
    QTest::newRow("before-search cancels") << true << false << false << 0 << "" << QStringList{};
    QTest::newRow("empty list shows its message")
        << false << true << false << 0 << "" << QStringList{QStringLiteral("Não há filial cadastrada.")};
    QTest::newRow("a click handler of its own") << false << false << true << 0 << "" << QStringList{};
}

void TestSearch::searchButton() {
    QFETCH(bool, cancelBefore);
    QFETCH(bool, emptyList);
    QFETCH(bool, ownClick);
    QFETCH(int, pickLists);
    QFETCH(QString, edited);
    QFETCH(QStringList, messages);
    ScriptedDialogs d;
    // Declared after the scripted dialogs it refers to, so it ends before they do.
    DialogsScope scope(d);
    ScriptedPickDialogs picks;
    if (pickLists)
        picks.pickWhere(QStringLiteral("CDFILIAL"), QStringLiteral("0002"));
    Branches b;
    // Declared after the branches, so the window and the button in it are destroyed while the list
    // source still exists.
    QWidget window;
    auto *lay = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    auto *btn = new TBtnPesquisa(&window);
    lay->addWidget(edit);
    lay->addWidget(btn);
    lay->addWidget(other);
    btn->setTitle(QStringLiteral("Filial"));
    btn->setListSource(&b.source);
    btn->setEmptyMessage(QStringLiteral("Não há filial cadastrada."));
    btn->SetAssociate(edit);
    int befores = 0, clicks = 0;
    // The list is reopened before each search.
    btn->BeforePesq = [&](TBtnPesquisa &sender, bool &cancel) {
        // Inside a handler a failed comparison leaves only the handler. The test goes on, but it
        // is already marked as failed.
        QCOMPARE(&sender, btn);
        ++befores;
        b.ds.close();
        if (!emptyList)
            b.load();
        else
            b.ds.createDataSet();
        // Set after the list has been filled, so in the cancelled case it is the flag alone, and
        // not a lack of rows, that keeps the pick list away.
        cancel = cancelBefore;
    };
    // Runs only after a pick. In the other cases the edit therefore has to stay empty.
    btn->AfterPesq = [&](TBtnPesquisa &) { edit->setText(b.ds.fieldByName(QStringLiteral("CDFILIAL")).asString()); };
    // A click handler takes the place of the whole search: the before-search is not called either,
    // as the counters below show.
    if (ownClick)
        btn->OnClick = [&] { ++clicks; };
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus starts on a third widget, so the check at the end can tell whether the button
    // moved it to its edit or left it alone.
    other->setFocus();
    QTest::mouseClick(btn, Qt::LeftButton);
    QCOMPARE(picks.shown().size(), pickLists);
    QCOMPARE(edit->text(), edited);
    QCOMPARE(befores, ownClick ? 0 : 1);
    QCOMPARE(clicks, ownClick ? 1 : 0);
    QCOMPARE(d.texts(DialogKind::Information), messages);
    // After a pick the operator goes on in the edit the button serves.
    QCOMPARE(QApplication::focusWidget(), pickLists ? static_cast<QWidget *>(edit) : other);
    VERIFY_PICKS(picks);
    QVERIFY2(d.failures().isEmpty(), qPrintable(d.failures().join(QLatin1Char('\n'))));
}

void TestSearch::searchButtonFromItsEdit() {
    ScriptedPickDialogs picks;
    Branches b;
    b.load();
    QWidget window;
    auto *lay = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *btn = new TBtnPesquisa(&window);
    lay->addWidget(edit);
    lay->addWidget(btn);
    btn->setTitle(QStringLiteral("Filial"));
    btn->setListSource(&b.source);
    btn->AfterPesq = [&](TBtnPesquisa &) { edit->setText(b.ds.fieldByName(QStringLiteral("CDFILIAL")).asString()); };
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // The edit knows nothing of the button until SetAssociate joins them, so F2 must open nothing
    // here.
    QTest::keyClick(edit, Qt::Key_F2); // not associated yet
    QCOMPARE(picks.shown().size(), 0);
    btn->SetAssociate(edit);
    // Queued only now, so the answer belongs to the first search that is really expected.
    picks.pickWhere(QStringLiteral("CDFILIAL"), QStringLiteral("0003"));
    QTest::keyClick(edit, Qt::Key_F2);
    QCOMPARE(picks.shown().size(), 1);
    QCOMPARE(edit->text(), QStringLiteral("0003"));
    btn->setEnabled(false); // a disabled button does not search
    QTest::keyClick(edit, Qt::Key_F2);
    btn->setEnabled(true);
    // Detaching must undo what SetAssociate set up. The button is enabled again first, so only the
    // missing link can stop the search.
    btn->SetAssociate(nullptr); // detached
    QTest::keyClick(edit, Qt::Key_F2);
    // Still the one dialog from before: neither the disabled nor the detached button opened
    // another.
    QCOMPARE(picks.shown().size(), 1);
    VERIFY_PICKS(picks);
}

// Builds main around the class. The generated moc code is included below because the Q_OBJECT
// class is defined here and not in a header.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
