// The four bar graphs (services, months, days, hours) and their CBE image.
#pragma once

#include <cstdint>

namespace report {

class Dorfalin;

// Shows the graph of key F1..F4 and the others the user switches to, until Esc.
void ShowGraphs(Dorfalin& d, uint8_t key);

// The height of a bar: trunc(7 x value / largest), 0 when the largest is 0.
int BarHeight(double value, double largest);

}  // namespace report
