// Helmsight: the operator's repeater of the Talvor sensor. Without a
// display it prints what the operator would see: each link state and each
// heading shown (at most one heading line a second). Told to end by a
// signal (Ctrl-C), it closes as after the operator's Yes.
#include <cstdio>
#include <string>

#include "helm/app/C_Q_DlgMain.h"
#include "helm/app/C_Q_MainApp.h"
#include <cstdlib>

#include "end_on_signal.h"

namespace {

DWORD last_heading_print = 0;

// The program's texts are Windows-1252; a terminal reads UTF-8 (the
// characters the texts use, from 0xA0 on, are the same code points).
void print_line(const char* label, const char* text)
{
    std::string line = label;
    for (const char* c = text; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x80) {
            line += *c;
        } else if (byte >= 0xA0) {
            line += char(0xC0 | (byte >> 6));
            line += char(0x80 | (byte & 0x3F));
        } else {
            line += '?';
        }
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void print_state(const char* text)
{
    print_line("state: ", text);
}
void print_heading(const char* text)
{
    const DWORD now = GetTickCount();
    if (last_heading_print != 0 && now - last_heading_print < 1000)
        return;
    last_heading_print = now == 0 ? 1 : now;
    print_line("heading: ", text);
}

class CHelmsightApp : public C_Q_MainApp {
public:
    BOOL InitInstance() override
    {
        if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
            C_Q_DlgMain::s_onState = print_state;
            C_Q_DlgMain::s_onHeading = print_heading;
        }
        C_Q_DlgMain::s_onOpen = helmsight::end_on_signal_window;
        helmsight::end_on_signal();
        return C_Q_MainApp::InitInstance();
    }
};

CHelmsightApp theApp;

}  // namespace
