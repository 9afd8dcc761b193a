// Reading what a program shows on the X screen without any help from it:
// the texts and controls are drawn here, by the same window layer and the
// same dialogs, and looked for in a picture of the screen pixel for pixel;
// where a control lies in a window comes from the window's own template.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "helm/gdi/surface.h"

namespace helm::e2e {

// A part of a picture: its pixels and where it was taken from.
struct Picture {
    std::shared_ptr<gdi::Surface> pixels;
    RECT from{};
};

// Where `part` stands, pixel for pixel, in `shot` (its top-left corner),
// searched within `within` (the whole shot when empty).
std::optional<POINT> find_picture(const gdi::Surface& shot, const gdi::Surface& part, RECT within = {});

// The pixels of `area` of `picture`; the smallest rectangle around the
// pixels that differ from the colour of its corner, widened by `margin`.
Picture crop(const gdi::Surface& picture, RECT area);
Picture crop_to_content(const gdi::Surface& picture, int margin);

// The main window's link state ("Disconnected", "Connected"...) as its
// state panel draws it, cut to the letters and a black margin.
std::shared_ptr<gdi::Surface> state_text_picture(const char* text);

// A value of the data viewer (row `index`, in the normal colour when
// `normal`, else the alarm colour) as the viewer of `size` shows `text`,
// cut to the letters and a margin of the cell's ground: the viewer drawn
// with the row empty and with the text, the part that differs.
std::shared_ptr<gdi::Surface> viewer_value_picture(SIZE size, unsigned index, const char* text, bool normal);

// A control of a dialog template, in pixels, relative to the template's
// client area: the template's own layout through the window layer.
// `module` names the library holding the template ("helm_dialogs").
std::optional<RECT> control_in_template(const char* module, int dialog, int control);
// How far a top-level dialog of `dialog`'s template has its client area
// from its window's top-left corner (its frame and caption).
std::optional<POINT> client_offset_of_template(const char* module, int dialog);

// Where the close box of a top-level dialog of `dialog`'s template lies,
// from its window's top-right corner (x counted leftwards).
std::optional<POINT> close_box_of_template(const char* module, int dialog);

// The text `text` as control `control` of a dialog template shows it
// (selected and focused when `selected`), cut to the letters and a margin
// of the control's ground; `inset` pixels of its client area are left out
// (its frame, a button's edges).
std::shared_ptr<gdi::Surface> item_text_picture(const char* module, int dialog, int control, const char* text,
                                                int inset = 1, bool selected = false);

// The settings-file page of the link panel (saving when `save`, else
// loading), drawn here: its title and its action button's label, each cut
// to its letters.
struct FilePagePictures {
    std::shared_ptr<gdi::Surface> title, action;
    POINT title_at{};       // where the title's letters stand in the page
    int folded_height = 0;  // a folded page's height in the column
};
FilePagePictures file_page_pictures(bool save);

inline POINT centre_of(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace helm::e2e
