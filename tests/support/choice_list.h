#pragma once

class QComboBox;

namespace tovrel::test {

// Picks entry `index` of a drop-down as the user does: opens its list, moves the highlight
// to the entry and presses Enter on the list. The box must be shown.
void pickFromList(QComboBox& box, int index);

// The same with a mouse click on the entry.
void clickInList(QComboBox& box, int index);

// What should never act: a wheel notch each way over the closed box, then the arrow keys,
// Page Up/Down, Home, End and a typed digit.
void stepThroughClosedBox(QComboBox& box);

} // namespace tovrel::test
