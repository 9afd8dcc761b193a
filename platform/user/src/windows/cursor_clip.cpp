// ClipCursor: the rectangle the mouse is kept in.

#include <algorithm>
#include <mutex>
#include <optional>

#include "helm/user/input.h"

namespace helm::user {

namespace {

std::mutex clip_mutex;
std::optional<RECT> clip_rect;

}  // namespace

POINT confined_cursor_point(POINT p)
{
    std::lock_guard lock(clip_mutex);
    if (!clip_rect)
        return p;
    // Right and bottom are outside the rectangle, as for every RECT.
    p.x = std::clamp(p.x, clip_rect->left, std::max(clip_rect->left, clip_rect->right - 1));
    p.y = std::clamp(p.y, clip_rect->top, std::max(clip_rect->top, clip_rect->bottom - 1));
    return p;
}

}  // namespace helm::user

BOOL ClipCursor(const RECT* rect)
{
    std::lock_guard lock(helm::user::clip_mutex);
    if (!rect || IsRectEmpty(rect))
        helm::user::clip_rect.reset();
    else
        helm::user::clip_rect = *rect;
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    std::lock_guard lock(helm::user::clip_mutex);
    // Without a clip, the whole virtual screen (as Windows answers).
    *rect = helm::user::clip_rect.value_or(RECT{-32768, -32768, 32767, 32767});
    return TRUE;
}
