// The rose's three pictures, as its picture program draws them: sizes, the
// key colour of their background, and the colours of the marks by which
// the tests find where each picture was turned.
#pragma once

#include <cstdint>

namespace roseplot_art {

// 0xRRGGBB.
constexpr uint32_t key = 0xF5F5F5;

// The card: graduated every degree, a number every ten, the cardinal
// letters; its north is a blue pointer with a blue "N".
constexpr int card_size = 292;
constexpr uint32_t card_north = 0x1E50C8;

// The second ring, one turn for ten degrees: the digits 0 to 9 with a tenth
// of a degree between ticks; its zero is a green pointer with a green "0".
constexpr int ring_size = 196;
constexpr double ring_inner_radius = 56;
constexpr uint32_t ring_zero = 0x00A040;

// The turn indicator: an orange arrow pointing ahead (up); the control
// turns it to the side of the turn.
constexpr int turn_size = 96;
constexpr uint32_t turn_arrow = 0xF08C00;

}  // namespace roseplot_art
