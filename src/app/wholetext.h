#pragma once

class QLineEdit;

namespace uac {

// Keeps the text of `box` whole on screen: when a text is wider than the box, its font narrows
// until it fits, and returns to the box's own font for a text that fits. A value cut at one
// edge would be a wrong reading ("23456.789" for "-123456.789").
void keepTextWhole(QLineEdit *box);

} // namespace uac
