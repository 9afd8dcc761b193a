// Rows shown one under another (the list box and the combo box's list, the
// list and tree views): where the operator's keys move among them, and
// where the scroll bar and the wheel take the first row shown, written once
// for every control that has rows.
#pragma once

#include <optional>

#include "helm/kernel/types.h"

namespace helm::user::controls {

// Whether a key is one of those that move among rows.
bool is_row_key(WPARAM key);

// The row a navigation key (arrows up and down, Page Up and Down, Home,
// End) moves to among `count` rows, `page` of them shown, from row `from`;
// from no row yet (-1) every one of them but End goes to the first row.
// A page key moves a page less one row. Nothing for another key or no
// rows.
std::optional<int> row_after_key(WPARAM key, int from, int count, int page);

// The first row shown, held within the rows: none above the first, and
// none left empty below the last once the rows fill the page.
int clamped_top_row(int top, int count, int page);

// The top row that shows `row` with the least scrolling from `top`.
int top_row_showing(int row, int top, int page);

// Where a scroll bar's request (the wParam of WM_VSCROLL or WM_HSCROLL)
// takes position `pos` of `total` units of which `page` show, `line` units
// a line; a page is a page less a line. Not held to the range: the caller
// holds it as it holds every position.
int scrolled_position(WPARAM request, int pos, int total, int page, int line = 1);

// The first row after a wheel turn (the wParam of WM_MOUSEWHEEL): three
// rows a notch, not yet held to the range.
int wheeled_top_row(WPARAM wheel, int top);

}  // namespace helm::user::controls
