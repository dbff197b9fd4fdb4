#pragma once

#include "platform/money/Decimal.h"

#include <initializer_list>
#include <optional>

namespace ui {

class MoneyEdit;

// What an empty box stands for when an action reads it.
enum class Vazio {
    Recusado, // no figure: the box must hold one
    Zero,     // 0, where the screen takes an empty box as none
};

// The figure a number box shows, for an action (a save, a settlement, a button) that reads it: a
// text the rule refuses, or an empty box that stands for no figure, gives the box's refusal
// "Valor inválido, proceda a correção." with the focus on the box and its text selected, and
// nothing. A screen that reads a box on every key reads its exato() and leaves everything as it
// was while that gives nothing; the refusal waits for the action.
std::optional<money::Decimal> figura(MoneyEdit* caixa, Vazio vazio = Vazio::Recusado);

// Whether every box (null ones skipped) holds a figure, each as figura() reads it; the first that
// does not, in the order given, is refused as figura() refuses it.
bool figuras(std::initializer_list<MoneyEdit*> caixas, Vazio vazio = Vazio::Recusado);

} // namespace ui
