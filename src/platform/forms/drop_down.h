// The toolkit's combo box with its popup list made when first needed.
// QComboBox makes the list on any font change, to hand it the font; before the
// box is first shown (which recomputes its size hint anyway) that can wait for
// the first open, key search or wheel turn, when a list made then takes the
// box's font and palette from the box itself.
#pragma once

#include <QComboBox>

namespace qm {

class DropDown : public QComboBox {
public:
    // True once the popup list exists, whoever made it.
    bool hasPopupList() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

}  // namespace qm
