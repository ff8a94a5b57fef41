#pragma once

#include <QComboBox>

namespace tovrel {

// A drop-down list for choices that change data: `chosen` fires only when the user picks an
// entry on the opened list (a click on it, or Enter). QComboBox::activated also fires for a
// wheel notch or an arrow key over the closed box; here the closed box ignores the wheel and
// the keys that step through its entries, so a stray notch neither changes the entry shown
// nor acts on it. Space, F4 and Alt+Down open the list as usual.
class ChoiceBox final : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    void hidePopup() override;

signals:
    void chosen(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Set while the opened list closes: an activation then is the user's pick.
    bool m_closingList = false;
};

} // namespace tovrel
