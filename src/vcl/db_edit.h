#pragma once
// An edit bound to a field. Not focused, it shows the field's display text
// (display format, mask); entered, it shows the edit text under the field's
// edit mask, limited to the field's size (or to setMaxLength). The first key
// that changes the text puts a browsing dataset into Edit; when that is
// refused (a before-edit that throws) the key is dropped. The text goes into
// the field when the control is left and before every post; a refused value
// (range, validator) keeps the focus and the text. Escape gives back the
// field's value while the text is changed.
#include "vcl/bound_line_edit.h"
#include "vcl/edit.h"

namespace est {

class DbEdit : public BoundLineEdit<Edit> {
public:
    explicit DbEdit(QWidget *parent = nullptr);

    // 0: the field's size for strings, no limit otherwise.
    void setMaxLength(int n);
    int maxLength() const { return m_maxLength; }

    void updateRecord() override;

    void doEnter() override;
    void doExit() override;

private:
    void load() override;
    void dropChange() override;
    void showText(const QString &qtMask, const QString &text);

    bool m_entered = false;
    int m_maxLength = 0;
};

} // namespace est
