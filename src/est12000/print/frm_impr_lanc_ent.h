#pragma once
// TfrmImprLancEnt, the print of stock entries (EST12000): the branch of the
// screen that asked for it, an interval of entry numbers (the current entry
// by default) or of entry dates, a preview of the pages and the PDF file
// they are written to.
#include "print/print_data.h"
#include "suite/frm_roti_geral.h"

class QPrintPreviewWidget;
class QPrinter;

namespace est {
class DateEditPlus;
class Edit;
class FlatButton;
class Label;
class RadioButton;
} // namespace est

namespace est12000 {

class TfrmImprLancEnt : public est::TfrmRotiGeral {
public:
    // branch: the list's branch; entry: the current entry (empty: none).
    TfrmImprLancEnt(const QString &branch, const QString &entry, QWidget *parent = nullptr);
    ~TfrmImprLancEnt() override;

    est::Edit *edtFilial = nullptr;           // branch code and name, a display
    est::RadioButton *rbtLancamento = nullptr; // "Por lançamento"
    est::Edit *edtLancIni = nullptr;
    est::Edit *edtLancFim = nullptr;
    est::RadioButton *rbtDataEntrada = nullptr; // "Por data de entrada"
    est::DateEditPlus *depEntrIni = nullptr;
    est::DateEditPlus *depEntrFim = nullptr;
    est::Edit *edtArquivo = nullptr;           // the PDF file
    est::FlatButton *btnArquivo = nullptr;     // picks the file
    est::FlatButton *sbtVisualizar = nullptr;  // "Visualizar": the preview
    QPrintPreviewWidget *preview = nullptr;

    // The range the criteria describe; a refusal shows its text and aborts.
    PrintRange range() const;
    // The entries of the range, read again on every call.
    QList<PrintEntry> entries() const;
    int previewPages() const;

    void FormShow() override;
    void sbtConfirmaClick() override; // writes the PDF
    void sbtVisualizarClick();

private:
    void byDateChanged();
    void chooseFile();

    PrintBranch m_branch;
    std::unique_ptr<QPrinter> m_printer;
    QList<PrintEntry> m_previewed;
};

// Opens the print for the branch and entry; returns when it is closed.
void ImprimeLancamentos(const QString &branch, const QString &entry);

} // namespace est12000
