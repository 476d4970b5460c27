// Radio buttons, combo boxes and list boxes: when their handlers run.
#include "vcl/choice_controls.h"

#include <QVBoxLayout>
#include <QtTest>

using namespace est;

class TstChoiceControls : public QObject {
    Q_OBJECT
private slots:
    void radioClickRunsWhenChecked() {
        // Checking from code runs the click handler, as screens restoring
        // saved choices rely on; unchecking and re-checking the checked one do not.
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *todos = new RadioButton(QStringLiteral("Todos"), &w);
        auto *lista = new RadioButton(QStringLiteral("Lista"), &w);
        lay->addWidget(todos);
        lay->addWidget(lista);
        QStringList log;
        todos->OnClick = [&] { log << "todos"; };
        lista->OnClick = [&] { log << "lista"; };
        // Radio buttons with the same parent exclude each other, and OnClick follows a change to
        // checked: the second setChecked(true) finds nothing to change and adds no entry.
        todos->setChecked(true);
        QCOMPARE(log, QStringList{"todos"});
        todos->setChecked(true);
        QCOMPARE(log, QStringList{"todos"});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Clicks near the left edge at mid height, where the indicator is. The default point is
        // the widget's centre, which in a stretched button can lie beyond its clickable part.
        QTest::mouseClick(lista, Qt::LeftButton, {}, QPoint(8, lista->height() / 2));
        QCOMPARE(log, (QStringList{"todos", "lista"}));
        QVERIFY(!todos->isChecked());
    }

    void comboChangeIsTheOperators() {
        ComboBox c;
        c.setItems({QStringLiteral("Fornecedor"), QStringLiteral("Cliente"), QStringLiteral("Filial"),
                    QStringLiteral("Todos")});
        int changes = 0;
        c.OnChange = [&] { ++changes; };
        // Set from code, the index moves without OnChange; the Down key below goes from 2 to 3 and
        // counts as one change.
        c.setItemIndex(2);
        QCOMPARE(changes, 0);
        c.show();
        c.setFocus();
        QTest::keyClick(&c, Qt::Key_Down);
        QCOMPARE(c.itemIndex(), 3);
        QCOMPARE(changes, 1);
        QVERIFY(!c.droppedDown());
        c.showPopup();
        QVERIFY(c.droppedDown());
        c.hidePopup();
        QVERIFY(!c.droppedDown());
    }

    void listBox() {
        ListBox l;
        l.setItems({QStringLiteral("Almoxarifado Central"), QStringLiteral("Expedição")});
        QCOMPARE(l.items(), (QStringList{"Almoxarifado Central", "Expedição"}));
        int clicks = 0;
        l.OnClick = [&] { ++clicks; };
        // Unlike the combo box, a list box runs its handler when code sets the index.
        l.setItemIndex(1);
        QCOMPARE(l.itemIndex(), 1);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(TstChoiceControls)
#include "tst_choice_controls.moc"
