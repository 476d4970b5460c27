// The command sets of the two modes, browsing and editing, and the routines
// that switch them.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "suite/host_state.h"
#include "vcl/control.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

namespace est11000 {

namespace {

void toggle(est::FlatButton *b) {
    b->setEnabled(!b->isEnabled());
}

} // namespace

// One entryMayChange answer decides both change and delete, while insert and order go on whatever
// the entry. sbtConfirmar must be switched before sbtVerificar, whose state is read back from it.
void TfrmEntrEstoque::Habilita() {
    boClick = false;
    sbtIncluir->setEnabled(true);
    const bool may = entryMayChange(*this);
    sbtAlterar->setEnabled(may);
    sbtExcluir->setEnabled(may);
    sbtOrdenar->setEnabled(true);
    sbtCancelar->setEnabled(false);
    sbtConfirmar->setEnabled(false);
    sbtVerificar->setEnabled(!sbtConfirmar->isEnabled());
    menusFollowButtons(*this);
}

void TfrmEntrEstoque::Desabilita() {
    for (est::FlatButton *b : {sbtIncluir, sbtAlterar, sbtExcluir, sbtOrdenar})
        b->setEnabled(false);
    sbtCancelar->setEnabled(true);
    sbtConfirmar->setEnabled(true);
    sbtVerificar->setEnabled(!sbtConfirmar->isEnabled());
    menusFollowButtons(*this);
    tshFolhaDados->setEnabled(false);
    mnuFolhaDados->setEnabled(false);
    pgcPadrao->setActivePage(pgcPadrao->activePage());
}

// Works in one direction only, from browsing to editing: it returns at once when insert is already
// off or confirm already on. A second call therefore cannot flip the commands back, and Habilita
// has to restore the browsing set.
void TfrmEntrEstoque::Habil() {
    if (boClose || !sbtIncluir->isEnabled() || sbtConfirmar->isEnabled())
        return;
    toggle(sbtIncluir);
    for (est::FlatButton *b : {sbtAlterar, sbtExcluir})
        b->setEnabled(b->isEnabled() ? false : entryMayChange(*this));
    for (est::FlatButton *b : {sbtVerificar, sbtOrdenar, sbtCancelar, sbtConfirmar})
        toggle(b);
    // Insert has just been switched off above, so search goes off with it; this line must stay
    // after that toggle.
    sbtProcurar->setEnabled(sbtIncluir->isEnabled());
    menusFollowButtons(*this);
}

// The search goes through nested children too. Plain Qt widgets have no est::Control and are
// skipped. Tag 1 includes the command buttons marked in buildCommandBar.
void TfrmEntrEstoque::HabilitaPan(bool enabled) {
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (est::Control *c = est::controlOf(w); c && (c->Tag == 1 || c->Tag == 2))
            w->setEnabled(enabled);
}

// Tag 3 marks the header's editors, set where the form page is built; a new header editor without
// it keeps its tab stop unchanged here.
void TfrmEntrEstoque::ControlTabStop(bool on) {
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (est::Control *c = est::controlOf(w); c && c->Tag == 3)
            c->setTabStop(on);
}

// When est::ModuFili() is false nothing is disabled: the focus goes to the branch code and the
// method ends.
void TfrmEntrEstoque::DisableForInsert() {
    if (!est::ModuFili()) {
        medCdFilial->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (est::FlatButton *b : {sbtAlterar, sbtExcluir, sbtProcurar, sbtVerificar})
        b->setEnabled(false);
    for (est::MenuItem *m : {mnuAlterar, mnuExcluir, mnuProcurar, mnuVerificar})
        m->setEnabled(false);
    // The filter's confirmation enables the pages again.
    pgcPadrao->setEnabled(false);
    mnuFormulario->setEnabled(false);
    mnuFolhaDados->setEnabled(false);
}

void TfrmEntrEstoque::dbnPadraoClick() {
    pgcPadraoChange();
}

} // namespace est11000
