// How Helmcore tells the main program: a registered message posted to the
// main window of the calling thread, AfxGetThread()->GetMainWnd(). On a
// link thread that is the main window of the thread that started it.
#pragma once

#include <functional>

#include "helm/kernel/types.h"

namespace helm::sensorlink {

// PostMessage to the calling thread's main window; FALSE (nothing posted)
// while there is none. While the thread holds its posts (HeldPosts), the
// message waits, in order, for the hold to end.
BOOL post_to_main_window(UINT message, WPARAM wParam, LPARAM lParam);

// Holds the calling thread's posts for the life of the object; the
// outermost hold sends them when it ends. A command set holds its posts
// while it decodes an answer, so that the main window, which may look at
// the queue and the records on a message, finds the answered entry gone
// and the records filled.
class HeldPosts {
public:
    HeldPosts();
    ~HeldPosts();
    HeldPosts(const HeldPosts&) = delete;
    HeldPosts& operator=(const HeldPosts&) = delete;
};

// A test may watch each message as it is posted, on the posting thread;
// an empty function ends the watch.
void set_post_watcher(std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> watcher);

}  // namespace helm::sensorlink
