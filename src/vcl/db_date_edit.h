#pragma once
// The date editor bound to a date field: it shows the field's date (no time
// part), puts a browsing dataset into Edit on the first key that changes the
// text, and writes the date when left and before every post: an empty
// editor writes null, a text that is not a date is refused (the focus stays).
#include "vcl/bound_line_edit.h"
#include "vcl/date_edit.h"

namespace est {

class DBDateEditPlus : public BoundLineEdit<DateEditPlus> {
public:
    explicit DBDateEditPlus(QWidget *parent = nullptr);

    void updateRecord() override;
    void doExit() override;

private:
    void load() override;
};

} // namespace est
