/*
 * Lets the operator search one visible field of a dataset and moves the dataset to each hit. The
 * search buttons and Enter all end in findFrom(), which reads the inputs, asks findRow() for a row
 * and keeps the text and the success for later calls. The dataset is held by reference, so it must
 * outlive the dialog.
 */
#include "suite/search_find_dialog.h"

#include "data/client_dataset.h"
#include "suite/search.h"
#include "vcl/event_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace est {

FindDialog::FindDialog(ClientDataSet &ds, QWidget *parent) : QDialog(parent), m_ds(ds) {
    setWindowTitle(QStringLiteral("Procurar"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("field"));
    for (int i = 0; i < ds.fieldCount(); ++i) {
        // Hidden fields are left out, so m_fields maps box positions to field indexes: with fields
        // 0 and 2 visible, position 1 means field 2.
        if (!ds.field(i).isVisible())
            continue;
        m_fields << i;
        m_field->addItem(ds.field(i).displayLabel());
    }
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_partial = new QCheckBox(QStringLiteral("Qualquer parte do campo"), this);
    form->addRow(QStringLiteral("&Campo:"), m_field);
    form->addRow(QStringLiteral("&Procurar:"), m_text);
    form->addRow(QString(), m_partial);
    top->addLayout(form);
    m_status = new QLabel(this);
    top->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *first = new QPushButton(QStringLiteral("P&rocurar"), this);
    auto *next = new QPushButton(QStringLiteral("Pró&ximo"), this);
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    // Push buttons in a QDialog are autoDefault at first, and Enter in the text box would press
    // one besides starting its own search.
    first->setAutoDefault(false);
    next->setAutoDefault(false);
    close->setAutoDefault(false);
    buttons->addWidget(first);
    buttons->addWidget(next);
    buttons->addWidget(close);
    top->addLayout(buttons);
    connect(first, &QPushButton::clicked, this, [this] { guarded([this] { findFrom(false); }); });
    connect(next, &QPushButton::clicked, this, [this] { guarded([this] { findFrom(true); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter searches again from the row after the last one found while the text stays the same.
    connect(m_text, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { findFrom(m_found && m_text->text() == m_lastText); }); });
    m_text->setFocus();
}

bool FindDialog::findFrom(bool next) {
    const int i = m_field->currentIndex();
    if (i < 0 || i >= m_fields.size() || !m_ds.active())
        return false;
    m_lastText = m_text->text();
    // On row 4 the next search starts at 5; on the last row it starts past the end, so nothing is
    // found and the search does not wrap.
    const int from = next ? m_ds.recNo() + 1 : 0;
    const int row = findRow(m_ds, {m_fields[i]}, m_lastText, from, m_partial->isChecked());
    if (row < 0) {
        m_status->setText(QStringLiteral("Registro não encontrado."));
        return false;
    }
    m_status->clear();
    if (m_ds.recNo() != row)
        m_ds.setRecNo(row);
    // Stays set when a later search fails.
    m_found = true;
    return true;
}

} // namespace est
