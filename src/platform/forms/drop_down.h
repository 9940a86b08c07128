// The toolkit's combo box with its popup list made when first needed.
// QComboBox makes the list on any font change, to hand it the font; before the
// box is first shown (which recomputes its size hint anyway) that can wait for
// the first open, key search or wheel turn, when a list made then takes the
// box's font and palette from the box itself.
// Its accessibility is ours (drop_down_accessible.h): the toolkit's own value
// events for a change by keys or the wheel are not sent.
#pragma once

#include <QComboBox>

namespace qm {

class DropDown : public QComboBox {
public:
    DropDown();
    // True once the popup list exists, whoever made it.
    bool hasPopupList() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool shown_ = false;
};

}  // namespace qm
