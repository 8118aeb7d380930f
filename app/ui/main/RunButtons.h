#pragma once
// Convert and Cancel, in one place at the window's bottom right: Convert
// while idle, Cancel instead while a run is on (unavailable while the run
// winds down).
#include "RunWindow.h"

#include <QWidget>

class TqamButton;

class TRunButtons : public QWidget
{
    Q_OBJECT

public:
    // Where the buttons sit in the window at its design size; they keep their
    // distance to its bottom right corner.
    static constexpr QRect DESIGN_PLACE{700, 400, 122, 52};

    explicit TRunButtons(QWidget* window);

    void ShowRunState(IRunWindow::TRunState state);
    // Convert waits for something to convert.
    void EnableConvert(bool enabled);

signals:
    void ConvertClicked();
    void CancelClicked();

private:
    TqamButton* btnConvert = nullptr;
    TqamButton* btnCancel = nullptr;
};
