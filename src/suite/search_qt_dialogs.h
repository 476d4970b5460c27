#pragma once
// The search dialogs as the operator sees them: modal Qt dialogs over the
// active window (search_pick_dialog.h, search_find_dialog.h).
#include "suite/search_dialogs.h"

namespace est {

class QtPickDialogs : public PickDialogs {
public:
    int pickRow(const PickRequest &request) override;
    std::optional<QStringList> pickKeys(const MultiPickRequest &request) override;
    bool find(ClientDataSet &ds) override;
};

} // namespace est
