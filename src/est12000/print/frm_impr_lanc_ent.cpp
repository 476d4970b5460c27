/*
 * Builds the print dialog and turns its criteria into a preview or a PDF file. Both commands take
 * the same path: range() checks the fields and aborts on a bad one, entries() reads the matching
 * rows, and the result goes to the preview or to writePdf. The preview draws from m_previewed when
 * it repaints, so that list has to be filled before updatePreview() is called. The PDF command
 * reads its own list and leaves the previewed one alone.
 */
#include "print/frm_impr_lanc_ent.h"

#include "print/print_report.h"

#include "data/errors.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "vcl/choice_controls.h"
#include "vcl/date_edit.h"
#include "vcl/event_guard.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/panels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace est12000 {

namespace {

// Caps typing in both entry fields and is also the width range() passes to Ajusta, so the two uses
// must change together.
constexpr int kEntryDigits = 10;

// Returns the pointer it was given, so a control can be created, named and stored in its member in
// one expression.
template <class W>
W *named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Branch "01" with entry "123" gives lancamento_01_123.pdf; without an entry it gives
// lancamentos_01.pdf. The home directory stands in when the documents folder is unknown or does
// not exist.
QString defaultFile(const QString &branch, const QString &entry) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    const QString name = entry.isEmpty() ? QStringLiteral("lancamentos_%1.pdf").arg(branch)
                                         : QStringLiteral("lancamento_%1_%2.pdf").arg(branch, entry);
    return QDir(dir).filePath(name);
}

// The focus moves first because MensErroAbort does not come back. range() and sbtConfirmaClick()
// have no return after calling this, so they depend on control leaving here.
[[noreturn]] void refuse(QWidget *control, const QString &text) {
    control->setFocus(Qt::OtherFocusReason);
    est::MensErroAbort(text);
}

} // namespace

TfrmImprLancEnt::TfrmImprLancEnt(const QString &branch, const QString &entry, QWidget *parent)
    : est::TfrmRotiGeral(parent) {
    setObjectName(QStringLiteral("frmImprLancEnt"));
    setCaption(QStringLiteral("Impressão de Lançamentos de Entrada"));
    lblCodTela->setCaption(QStringLiteral("EST12000"));
    // Read before any control is built: the branch display, the proposed file name, the range and
    // the report all take their branch from m_branch.
    m_branch = readBranch(est::HostDatabase(), branch);

    auto *grid = new QGridLayout;
    criteriaLayout()->addLayout(grid);
    int row = 0;
    grid->addWidget(new est::Label(QStringLiteral("Filial"), grbDadosRel), row, 0);
    edtFilial = named(new est::Edit(grbDadosRel), "edtFilial");
    edtFilial->setText(m_branch.code + QStringLiteral(" - ") + m_branch.name);
    edtFilial->setEnabled(false);
    grid->addWidget(edtFilial, row++, 1, 1, 3);

    rbtLancamento = named(new est::RadioButton(grbDadosRel), "rbtLancamento");
    rbtLancamento->setText(QStringLiteral("Por lançamento"));
    rbtLancamento->setChecked(true);
    grid->addWidget(rbtLancamento, row, 0);
    edtLancIni = named(new est::Edit(grbDadosRel), "edtLancIni");
    edtLancFim = named(new est::Edit(grbDadosRel), "edtLancFim");
    // Both ends receive the same entry, so the interval offered covers just that one. With no
    // entry both stay empty, which range() refuses until they are filled in.
    for (est::Edit *e : {edtLancIni, edtLancFim}) {
        e->setMaxLength(kEntryDigits);
        e->setText(entry);
    }
    grid->addWidget(edtLancIni, row, 1);
    grid->addWidget(new est::Label(QStringLiteral("até"), grbDadosRel), row, 2);
    grid->addWidget(edtLancFim, row++, 3);

    rbtDataEntrada = named(new est::RadioButton(grbDadosRel), "rbtDataEntrada");
    rbtDataEntrada->setText(QStringLiteral("Por data de entrada"));
    grid->addWidget(rbtDataEntrada, row, 0);
    depEntrIni = named(new est::DateEditPlus(grbDadosRel), "depEntrIni");
    depEntrFim = named(new est::DateEditPlus(grbDadosRel), "depEntrFim");
    const QDateTime today = est::DataProc(branch);
    depEntrIni->SetDate(today);
    depEntrFim->SetDate(today);
    grid->addWidget(depEntrIni, row, 1);
    grid->addWidget(new est::Label(QStringLiteral("até"), grbDadosRel), row, 2);
    grid->addWidget(depEntrFim, row++, 3);

    grid->addWidget(new est::Label(QStringLiteral("Arquivo PDF"), grbDadosRel), row, 0);
    edtArquivo = named(new est::Edit(grbDadosRel), "edtArquivo");
    edtArquivo->setText(defaultFile(m_branch.code, entry));
    edtArquivo->setMinimumWidth(320);
    grid->addWidget(edtArquivo, row, 1, 1, 3);
    btnArquivo = named(new est::FlatButton(grbDadosRel), "btnArquivo");
    btnArquivo->setCaption(QStringLiteral("..."));
    btnArquivo->setHint(QStringLiteral("Escolher o arquivo"));
    btnArquivo->OnClick = [this] { chooseFile(); };
    grid->addWidget(btnArquivo, row++, 4);

    // Created before the preview, which works on this printer without owning it.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    preview = named(new QPrintPreviewWidget(m_printer.get(), grbDadosRel), "preview");
    preview->setMinimumSize(420, 480);
    // Runs whenever the preview regenerates its pages, rebuilding the document from whatever
    // m_previewed holds at that moment.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, preview, [this](QPrinter *printer) {
        QTextDocument document;
        document.setHtml(reportHtml(m_branch, m_previewed));
        printReport(document, *printer);
    });
    criteriaLayout()->addWidget(preview, 1);

    sbtConfirma->setCaption(QStringLiteral("Gerar PDF"));
    sbtConfirma->setHint(QStringLiteral("Gravar o arquivo PDF"));
    sbtVisualizar = named(new est::FlatButton(panBotoes), "sbtVisualizar");
    sbtVisualizar->setCaption(QStringLiteral("Visualizar"));
    sbtVisualizar->setHint(QStringLiteral("Visualizar a impressão"));
    sbtVisualizar->setGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbtVisualizar->setIconSize(QSize(24, 24));
    sbtVisualizar->OnClick = [this] { sbtVisualizarClick(); };
    addButton(sbtVisualizar);

    rbtLancamento->OnClick = [this] { byDateChanged(); };
    rbtDataEntrada->OnClick = [this] { byDateChanged(); };
    // The button was checked before its handler was attached and before the date fields existed,
    // so the initial enabling is done here.
    byDateChanged();
}

// Defined here because the unique_ptr needs the complete QPrinter type to delete it, and the
// header only declares that class.
TfrmImprLancEnt::~TfrmImprLancEnt() = default;

void TfrmImprLancEnt::byDateChanged() {
    const bool byDate = rbtDataEntrada->isChecked();
    edtLancIni->setEnabled(!byDate);
    edtLancFim->setEnabled(!byDate);
    depEntrIni->setEnabled(byDate);
    depEntrFim->setEnabled(byDate);
}

// Only the fields of the chosen criterion are checked and filled in; the other pair is ignored
// whatever it contains. Equal ends are accepted, giving a single day or a single entry.
PrintRange TfrmImprLancEnt::range() const {
    PrintRange r;
    r.branch = m_branch.code;
    r.byDate = rbtDataEntrada->isChecked();
    if (r.byDate) {
        if (depEntrIni->isEmpty())
            refuse(depEntrIni, QStringLiteral("Data de entrada inicial deve ser informada."));
        if (depEntrFim->isEmpty())
            refuse(depEntrFim, QStringLiteral("Data de entrada final deve ser informada."));
        r.fromDate = depEntrIni->GetDate();
        r.toDate = depEntrFim->GetDate();
        if (r.fromDate > r.toDate)
            refuse(depEntrIni,
                   QStringLiteral("Data de entrada inicial deve ser menor ou igual a data de entrada final."));
    } else {
        if (est::EmptyString(edtLancIni->text()))
            refuse(edtLancIni, QStringLiteral("Lançamento inicial deve ser informado."));
        if (est::EmptyString(edtLancFim->text()))
            refuse(edtLancFim, QStringLiteral("Lançamento final deve ser informado."));
        // Both ends are adjusted to the same width before they are compared, so the order check
        // sees the values the query will receive.
        r.fromEntry = est::Ajusta(edtLancIni->text(), kEntryDigits);
        r.toEntry = est::Ajusta(edtLancFim->text(), kEntryDigits);
        if (r.fromEntry > r.toEntry)
            refuse(edtLancIni, QStringLiteral("Lançamento inicial deve ser menor ou igual ao lançamento final."));
    }
    return r;
}

QList<PrintEntry> TfrmImprLancEnt::entries() const {
    return readEntries(est::HostDatabase(), range());
}

int TfrmImprLancEnt::previewPages() const {
    return preview->pageCount();
}

// Opened without an entry, the dialog skips this first read, because range() would refuse the
// empty interval before the operator had typed anything.
void TfrmImprLancEnt::FormShow() {
    est::TfrmRotiGeral::FormShow();
    // The pages of the entry offered are shown from the start.
    if (!est::EmptyString(edtLancIni->text()))
        est::guarded([this] {
            m_previewed = entries();
            preview->updatePreview();
        });
}

// When a criterion is refused, entries() aborts before the assignment and the earlier pages
// remain. An empty result is still stored and redrawn, so pages of a previous range do not linger.
void TfrmImprLancEnt::sbtVisualizarClick() {
    m_previewed = entries();
    if (m_previewed.isEmpty())
        est::dialogs().information(QStringLiteral("Nenhum lançamento no intervalo informado."));
    preview->updatePreview();
}

void TfrmImprLancEnt::sbtConfirmaClick() {
    // Read from the current criteria, not from m_previewed, so the file follows the fields even if
    // they changed after the last preview.
    const QList<PrintEntry> list = entries();
    if (list.isEmpty()) {
        est::dialogs().information(QStringLiteral("Nenhum lançamento no intervalo informado."));
        return;
    }
    const QString path = edtArquivo->text().trimmed();
    if (path.isEmpty())
        refuse(edtArquivo, QStringLiteral("Arquivo PDF deve ser informado."));
    // Declining the replacement returns with the dialog still open and the existing file
    // untouched.
    if (QFileInfo::exists(path) &&
        !est::dialogs().confirm(QStringLiteral("O arquivo %1 já existe. Substituir?").arg(path)))
        return;
    QString why;
    if (!writePdf(m_branch, list, path, &why))
        throw est::Error(QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(path, why));
    est::dialogs().information(
        QStringLiteral("Arquivo %1 gravado com %2 lançamento(s).").arg(path).arg(list.size()));
}

void TfrmImprLancEnt::chooseFile() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo PDF"), edtArquivo->text(),
                                                      QStringLiteral("PDF (*.pdf)"));
    // A cancelled choice comes back empty and keeps the current path. The suffix test ignores
    // case: "notas" becomes "notas.pdf", while "notas.PDF" stays as it is.
    if (!path.isEmpty())
        edtArquivo->setText(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path
                                                                                         : path + QStringLiteral(".pdf"));
}

// The dialog lives only for this call: ShowModal() blocks until it closes, then the unique_ptr
// destroys it.
void ImprimeLancamentos(const QString &branch, const QString &entry) {
    std::unique_ptr<TfrmImprLancEnt> dialog(est::createDialog<TfrmImprLancEnt>(branch, entry));
    dialog->ShowModal();
}

} // namespace est12000
