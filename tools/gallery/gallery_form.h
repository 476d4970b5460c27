#pragma once
// A maintenance form that shows every control of the platform once.
#include "suite/frm_padrao.h"

namespace est {
class DateEditPlus;
class DBDateEditPlus;
class MaskEdit;
class PopupMenu;
} // namespace est

namespace gallery {

class GalleryForm : public est::TfrmPadrao {
public:
    GalleryForm();
    ~GalleryForm() override;

    void FormCreate() override;

    est::ClientDataSet cdsLista{QStringLiteral("cdsLista")};
    est::ClientDataSet cdsSerie{QStringLiteral("cdsSerie")};
    est::DataSource dtsLista{&cdsLista};
    est::DataSource dtsSerie{&cdsSerie};

private:
    void buildData();
    void buildBranchPanel();
    void buildFormPage();
    void buildThirdPage();
};

} // namespace gallery
