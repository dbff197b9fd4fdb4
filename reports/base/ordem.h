#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>

// The " order by ..." clause of a report's fixed list of orders, by the position of the chosen
// one (out of range: the nearest end).
template <std::size_t N>
QString clausula_ordem(const char* const (&ordens)[N], int ordem)
{
    return QString::fromLatin1(ordens[std::clamp(ordem, 0, int(N) - 1)]);
}
