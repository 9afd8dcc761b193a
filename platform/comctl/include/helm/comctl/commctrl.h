// The common controls: their class names, styles, messages, notifications
// and parameter blocks, one section per control, after what they all share
// (WM_NOTIFY codes, custom draw, InitCommonControls). The library hands its
// classes to the window layer as it loads, which registers them with the
// standard ones; InitCommonControls and InitCommonControlsEx register them
// at once.
#pragma once

#include <cstddef>

#include "helm/user/winuser.h"

// ---------------------------------------------------------------------------
// Shared by every common control
// ---------------------------------------------------------------------------

struct INITCOMMONCONTROLSEX {
    // Must equal sizeof(INITCOMMONCONTROLSEX); any other value makes InitCommonControlsEx return
    // FALSE.
    DWORD dwSize;
    // An OR of the ICC_ bits below, naming the classes to register.
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// The OR of the eight bits above it, 0x01 through 0x80, so it asks for all of them together.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

// Takes no options and reports nothing; use InitCommonControlsEx to learn whether the classes were
// registered.
void InitCommonControls();
// FALSE for a null block, a wrong dwSize or classes this layer lacks.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// An image list's handle (the image lists' own section has its functions).
struct HIMAGELIST__;
// HIMAGELIST__ is only declared, so the handle can be passed around and compared but never
// dereferenced by callers.
typedef HIMAGELIST__* HIMAGELIST;

// Styles every bar-like common control shares.
#define CCS_TOP 0x00000001L
#define CCS_NOMOVEY 0x00000002L
// CCS_BOTTOM is CCS_TOP | CCS_NOMOVEY, so style & CCS_TOP is nonzero for a bottom bar too; test
// the placement as (style & CCS_BOTTOM) == CCS_TOP.
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
#define CCS_VERT 0x00000080L

// Messages shared by several controls start here: CCM_SETBKCOLOR is 0x2001, and the progress and
// status bars reuse it under their own names.
#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#define CCM_SETUNICODEFORMAT (CCM_FIRST + 5)
#define CCM_GETUNICODEFORMAT (CCM_FIRST + 6)

// All bits set; a colour's normal value leaves the top byte zero, so this cannot be mistaken for a
// real colour.
#define CLR_NONE 0xFFFFFFFFL
// Only the top byte is set, which keeps it apart from ordinary colours and from CLR_NONE.
#define CLR_DEFAULT 0xFF000000L

// WM_NOTIFY codes, each control's in its own band below zero.
#define NM_FIRST (0U - 0U)
// The arithmetic is unsigned and wraps, so NM_OUTOFMEMORY is 0xFFFFFFFF and NM_CLICK 0xFFFFFFFE;
// read as a signed int they are -1 and -2.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
// Codes -9 to -11 are not defined here.
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)
#define NM_NCHITTEST (NM_FIRST - 14)
#define NM_KEYDOWN (NM_FIRST - 15)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)
#define NM_SETCURSOR (NM_FIRST - 17)
#define NM_CHAR (NM_FIRST - 18)
#define NM_TOOLTIPSCREATED (NM_FIRST - 19)
#define NM_LDOWN (NM_FIRST - 20)
#define NM_RDOWN (NM_FIRST - 21)
// The shared codes run downward from 0 to -99; each control's band below starts at its own FIRST
// and counts down to its LAST.
#define NM_LAST (0U - 99U)

// The list view band runs from -100 down to -199.
#define LVN_FIRST (0U - 100U)
#define LVN_LAST (0U - 199U)
#define HDN_FIRST (0U - 300U)
#define HDN_LAST (0U - 399U)
#define TVN_FIRST (0U - 400U)
#define TVN_LAST (0U - 499U)
// The tooltip band runs from -520 down to -549.
#define TTN_FIRST (0U - 520U)
#define TTN_LAST (0U - 549U)
#define TCN_FIRST (0U - 550U)
#define TCN_LAST (0U - 580U)
#define TBN_FIRST (0U - 700U)
#define TBN_LAST (0U - 720U)
// The up-down band starts at -721, directly below the toolbar band's end at -720.
#define UDN_FIRST (0U - 721U)
#define UDN_LAST (0U - 729U)
#define IPN_FIRST (0U - 860U)
#define IPN_LAST (0U - 879U)
#define SBN_FIRST (0U - 880U)
#define SBN_LAST (0U - 899U)
// The track bar band, -1501 to -1519, lies far below the others.
#define TRBN_FIRST (0U - 1501U)
#define TRBN_LAST (0U - 1519U)

// The mouse notifications of status bars and other bars.
struct NMMOUSE {
    // NMHDR comes first, so the lParam of WM_NOTIFY can be read as an NMHDR to find the code
    // before casting to this larger block.
    NMHDR hdr;
    DWORD_PTR dwItemSpec;
    DWORD_PTR dwItemData;
    POINT pt;
    LPARAM dwHitInfo;
};
typedef NMMOUSE* LPNMMOUSE;
// Clicks reuse the mouse block's layout, so both names are the same type.
typedef NMMOUSE NMCLICK;
typedef NMMOUSE* LPNMCLICK;

struct NMKEY {
    NMHDR hdr;
    UINT nVKey;
    UINT uFlags;
};
typedef NMKEY* LPNMKEY;

// Custom draw.
#define CDRF_DODEFAULT 0x00000000
#define CDRF_NEWFONT 0x00000002
#define CDRF_SKIPDEFAULT 0x00000004
#define CDRF_DOERASE 0x00000008
#define CDRF_NOTIFYPOSTPAINT 0x00000010
#define CDRF_NOTIFYITEMDRAW 0x00000020
// Has the same bit as CDRF_NOTIFYITEMDRAW, so an answer cannot ask for one without the other.
#define CDRF_NOTIFYSUBITEMDRAW 0x00000020
#define CDRF_NOTIFYPOSTERASE 0x00000040

#define CDDS_PREPAINT 0x00000001
#define CDDS_POSTPAINT 0x00000002
#define CDDS_PREERASE 0x00000003
#define CDDS_POSTERASE 0x00000004
// OR'd onto a stage: CDDS_ITEMPREPAINT is 0x00010001. The stages 1 to 4 are numbers rather than
// bits (CDDS_PREERASE, 3, has both bits of the two paint stages), so compare the low part with ==
// instead of testing with &.
#define CDDS_ITEM 0x00010000
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDDS_ITEMPOSTPAINT (CDDS_ITEM | CDDS_POSTPAINT)
#define CDDS_ITEMPREERASE (CDDS_ITEM | CDDS_PREERASE)
#define CDDS_ITEMPOSTERASE (CDDS_ITEM | CDDS_POSTERASE)
// Marks a subitem stage and is combined with the item stages.
#define CDDS_SUBITEM 0x00020000

// Bits that combine in uItemState, e.g. CDIS_SELECTED | CDIS_FOCUS is 0x0011.
#define CDIS_SELECTED 0x0001
#define CDIS_GRAYED 0x0002
#define CDIS_DISABLED 0x0004
#define CDIS_CHECKED 0x0008
#define CDIS_FOCUS 0x0010
#define CDIS_DEFAULT 0x0020
#define CDIS_HOT 0x0040
#define CDIS_MARKED 0x0080
#define CDIS_INDETERMINATE 0x0100

struct NMCUSTOMDRAW {
    NMHDR hdr;
    // One CDDS_ value, possibly with CDDS_ITEM or CDDS_SUBITEM added.
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
typedef NMCUSTOMDRAW* LPNMCUSTOMDRAW;

// ---------------------------------------------------------------------------
// IP address control
// ---------------------------------------------------------------------------

#define WC_IPADDRESS "SysIPAddress32"
// The A name only aliases the plain one; both are 8-bit strings.
#define WC_IPADDRESSA WC_IPADDRESS

// These share numbers with the up-down messages (WM_USER + 101 to 106), so a message's meaning
// depends on the class of the window it is sent to.
#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101)
#define IPM_GETADDRESS (WM_USER + 102)
#define IPM_SETRANGE (WM_USER + 103)
#define IPM_SETFOCUS (WM_USER + 104)
#define IPM_ISBLANK (WM_USER + 105)

// The first and only code of this band, equal to IPN_FIRST itself.
#define IPN_FIELDCHANGED (IPN_FIRST - 0)

struct NMIPADDRESS {
    NMHDR hdr;
    int iField;
    int iValue;
};
typedef NMIPADDRESS* LPNMIPADDRESS;

// Low goes in the low byte and high in the next: (10, 200) gives (200 << 8) + 10 = 0xC80A. The
// BYTE casts drop higher bits, so 300 enters as 44.
#define MAKEIPRANGE(low, high) ((LPARAM)(WORD)(((BYTE)(high) << 8) + (BYTE)(low)))
// b1 is the most significant byte: (192, 168, 1, 2) gives 0xC0A80102. Arguments are not cut to a
// byte, so each must be 0 to 255 or it adds into the byte above.
#define MAKEIPADDRESS(b1, b2, b3, b4) \
    ((LPARAM)(((DWORD)(b1) << 24) + ((DWORD)(b2) << 16) + ((DWORD)(b3) << 8) + ((DWORD)(b4))))
// Reverses MAKEIPADDRESS one byte at a time: FIRST_IPADDRESS(0xC0A80102) is 192 and
// FOURTH_IPADDRESS gives 2.
#define FIRST_IPADDRESS(x) (((x) >> 24) & 0xff)
#define SECOND_IPADDRESS(x) (((x) >> 16) & 0xff)
#define THIRD_IPADDRESS(x) (((x) >> 8) & 0xff)
#define FOURTH_IPADDRESS(x) ((x) & 0xff)

// ---------------------------------------------------------------------------
// Track bar
// ---------------------------------------------------------------------------

#define TRACKBAR_CLASS "msctls_trackbar32"
#define TRACKBAR_CLASSA TRACKBAR_CLASS

// TBS_HORZ, TBS_BOTTOM and TBS_RIGHT are 0, so they are what a style without the matching bit
// means and cannot be tested for with &.
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
// Shares its bit with TBS_LEFT, so which edge 0x0004 names is not told by the bit alone.
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080
#define TBS_TOOLTIPS 0x0100
#define TBS_REVERSED 0x0200
#define TBS_DOWNISLEFT 0x0400

// The message range starts at WM_USER itself; WM_USER + 13 is not defined.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_SETSEL (WM_USER + 10)
#define TBM_SETSELSTART (WM_USER + 11)
#define TBM_SETSELEND (WM_USER + 12)
#define TBM_GETPTICS (WM_USER + 14)
#define TBM_GETTICPOS (WM_USER + 15)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_GETSELSTART (WM_USER + 17)
#define TBM_GETSELEND (WM_USER + 18)
#define TBM_CLEARSEL (WM_USER + 19)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
#define TBM_SETTHUMBLENGTH (WM_USER + 27)
#define TBM_GETTHUMBLENGTH (WM_USER + 28)
#define TBM_SETTOOLTIPS (WM_USER + 29)
#define TBM_GETTOOLTIPS (WM_USER + 30)
#define TBM_SETTIPSIDE (WM_USER + 31)
#define TBM_SETBUDDY (WM_USER + 32)
#define TBM_GETBUDDY (WM_USER + 33)

// The codes of the WM_HSCROLL/WM_VSCROLL a track bar sends its parent.
#define TB_LINEUP 0
// Consecutive numbers from 0 to 8, not bits, so compare with == rather than &.
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---------------------------------------------------------------------------
// Up-down control
// ---------------------------------------------------------------------------

#define UPDOWN_CLASS "msctls_updown32"
#define UPDOWN_CLASSA UPDOWN_CLASS

// 32767 is the largest 16-bit signed value.
#define UD_MAXVAL 0x7fff
// -32767, so the range is symmetric and -32768 lies outside it.
#define UD_MINVAL (-UD_MAXVAL)

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK 0x0100

// The plain range and position messages share numbers with the IP address messages; the 32 forms
// from WM_USER + 111 are separate.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

struct UDACCEL {
    UINT nSec;
    UINT nInc;
};
typedef UDACCEL* LPUDACCEL;

#define UDN_DELTAPOS (UDN_FIRST - 1)

// Sent before the position moves; a nonzero answer keeps it.
struct NMUPDOWN {
    NMHDR hdr;
    // The position before the change.
    int iPos;
    // The proposed change, added to iPos to give the new position.
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;
// An older name for the same type.
typedef NMUPDOWN NM_UPDOWN;

// ---------------------------------------------------------------------------
// Progress bar
// ---------------------------------------------------------------------------

#define PROGRESS_CLASS "msctls_progress32"
#define PROGRESS_CLASSA PROGRESS_CLASS

// Bits that combine; PBS_MARQUEE is 0x08 and PBS_SMOOTHREVERSE 0x10.
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
#define PBS_MARQUEE 0x08
#define PBS_SMOOTHREVERSE 0x10

// PBM_SETRANGE and PBM_SETRANGE32 are distinct messages.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
// The progress bar takes the shared CCM_ message, 0x2001, instead of one in its own range.
#define PBM_SETBKCOLOR CCM_SETBKCOLOR
#define PBM_SETMARQUEE (WM_USER + 10)
#define PBM_GETSTEP (WM_USER + 13)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define PBM_SETSTATE (WM_USER + 16)
#define PBM_GETSTATE (WM_USER + 17)

// States numbered 1 to 3; PBST_PAUSED has both bits of the other two, so compare with ==.
#define PBST_NORMAL 0x0001
#define PBST_ERROR 0x0002
#define PBST_PAUSED 0x0003

// Both ends of the range as full ints.
struct PBRANGE {
    int iLow;
    int iHigh;
};
typedef PBRANGE* PPBRANGE;

// ---------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------

#define STATUSCLASSNAME "msctls_statusbar32"
#define STATUSCLASSNAMEA STATUSCLASSNAME

// The grip style bit, OR'd into the window style.
#define SBARS_SIZEGRIP 0x0100
// Has the value of SBT_TOOLTIPS and of SBT_NOTABPARSING; the first two are window styles and the
// last a text flag, so which is meant depends on where the value is used.
#define SBARS_TOOLTIPS 0x0800
#define SBT_TOOLTIPS 0x0800

// The A messages are the primary ones here, and the plain names below alias them.
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
#define SB_SETPARTS (WM_USER + 4)
// WM_USER + 5 is not defined.
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_SETMINHEIGHT (WM_USER + 8)
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SETICON (WM_USER + 15)
#define SB_SETTIPTEXTA (WM_USER + 16)
#define SB_GETTIPTEXTA (WM_USER + 18)
#define SB_GETICON (WM_USER + 20)
#define SB_SETBKCOLOR CCM_SETBKCOLOR
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA
#define SB_SETTIPTEXT SB_SETTIPTEXTA
#define SB_GETTIPTEXT SB_GETTIPTEXTA

// The drawing kind of a part's text, in the high byte of SB_SETTEXT's index.
#define SBT_OWNERDRAW 0x1000
// These sit in the high byte of the index word: part 2 with SBT_POPOUT is passed as 2 | 0x0200,
// i.e. 0x0202, and the low byte keeps the part number.
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
#define SBT_NOTABPARSING 0x0800

// The part index of the simple mode's text.
#define SB_SIMPLEID 0x00ff

// The only status bar code, equal to SBN_FIRST.
#define SBN_SIMPLEMODECHANGE (SBN_FIRST - 0)

HWND CreateStatusWindow(LONG style, LPCSTR text, HWND parent, UINT id);
#define CreateStatusWindowA CreateStatusWindow

// ---------------------------------------------------------------------------
// Tooltips
// ---------------------------------------------------------------------------

#define TOOLTIPS_CLASS "tooltips_class32"
#define TOOLTIPS_CLASSA TOOLTIPS_CLASS

// Bits that combine in the tooltip window's style.
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTS_NOANIMATE 0x10
#define TTS_NOFADE 0x20
#define TTS_BALLOON 0x40
#define TTS_CLOSE 0x80

// Bits for uFlags of a TTTOOLINFOA; TTF_DI_SETITEM uses the top bit of 16.
#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
#define TTF_PARSELINKS 0x1000
#define TTF_DI_SETITEM 0x8000

// Values 0 to 3 naming which delay a delay message addresses.
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

// WM_USER + 2 is not defined.
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_NEWTOOLRECTA (WM_USER + 6)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFOA (WM_USER + 8)
#define TTM_SETTOOLINFOA (WM_USER + 9)
#define TTM_HITTESTA (WM_USER + 10)
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_ENUMTOOLSA (WM_USER + 14)
#define TTM_GETCURRENTTOOLA (WM_USER + 15)
#define TTM_WINDOWFROMPOINT (WM_USER + 16)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPBKCOLOR (WM_USER + 22)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_SETMARGIN (WM_USER + 26)
#define TTM_GETMARGIN (WM_USER + 27)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_ADDTOOL TTM_ADDTOOLA
#define TTM_DELTOOL TTM_DELTOOLA
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTA
#define TTM_GETTOOLINFO TTM_GETTOOLINFOA
#define TTM_SETTOOLINFO TTM_SETTOOLINFOA
#define TTM_HITTEST TTM_HITTESTA
#define TTM_GETTEXT TTM_GETTEXTA
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTA
#define TTM_ENUMTOOLS TTM_ENUMTOOLSA
#define TTM_GETCURRENTTOOL TTM_GETCURRENTTOOLA

// TTN_NEEDTEXT and TTN_GETDISPINFO below are both this same code.
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_LINKCLICK (TTN_FIRST - 3)
#define TTN_GETDISPINFO TTN_GETDISPINFOA
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
#define TTN_NEEDTEXT TTN_GETDISPINFOA

// The text of a tool asked for with TTN_GETDISPINFO when shown.
#define LPSTR_TEXTCALLBACKA ((LPSTR)-1)
// An all-ones pointer, never a valid text address, marking text to be asked for later.
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA

struct TTTOOLINFOA {
    // Must be one of the three sizes defined below; a smaller size leaves off fields from the end.
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    // Text to show, or LPSTR_TEXTCALLBACK.
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
typedef TTTOOLINFOA TOOLINFOA;
typedef TTTOOLINFOA TOOLINFO;
typedef TTTOOLINFOA TTTOOLINFO;
typedef TTTOOLINFOA* LPTOOLINFOA;
typedef TTTOOLINFOA* LPTOOLINFO;
typedef TTTOOLINFOA* LPTTTOOLINFO;
// The sizes of the block's older forms, which are accepted too.
#define TTTOOLINFOA_V1_SIZE offsetof(TTTOOLINFOA, lParam)
// The second form stops before lpReserved, and the first before lParam, so each older form is a
// prefix of this one.
#define TTTOOLINFOA_V2_SIZE offsetof(TTTOOLINFOA, lpReserved)
#define TTTOOLINFOA_V3_SIZE sizeof(TTTOOLINFOA)
// Only the first size has a name without the A.
#define TTTOOLINFO_V1_SIZE TTTOOLINFOA_V1_SIZE

struct TTHITTESTINFOA {
    // Carries a whole TTTOOLINFOA, so it is large and its ti.cbSize needs setting as for any tool
    // block.
    HWND hwnd;
    POINT pt;
    TTTOOLINFOA ti;
};
typedef TTHITTESTINFOA TTHITTESTINFO;
typedef TTHITTESTINFOA* LPTTHITTESTINFOA;
typedef TTHITTESTINFOA* LPTTHITTESTINFO;
typedef TTHITTESTINFOA* LPHITTESTINFO;

struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    // 80 bytes stored in the block, so at most 79 characters plus the terminating zero as a C
    // string.
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFOA NMTTDISPINFO;
typedef NMTTDISPINFOA* LPNMTTDISPINFOA;
typedef NMTTDISPINFOA* LPNMTTDISPINFO;
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA TOOLTIPTEXT;
typedef NMTTDISPINFOA* LPTOOLTIPTEXT;

// ---------------------------------------------------------------------------
// Tab control
// ---------------------------------------------------------------------------

#define WC_TABCONTROL "SysTabControl32"
#define WC_TABCONTROLA WC_TABCONTROL

// Bits that combine; TCS_TABS, TCS_SINGLELINE and TCS_RIGHTJUSTIFY are 0 and only name what a
// style without the matching bit means.
#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
// The same bit as TCS_BOTTOM, so 0x0002 alone does not tell which edge is meant.
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

// Tab messages run from 0x1302; 0x130F to 0x1327 are not defined.
#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_SETITEMEXTRA (TCM_FIRST + 14)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_REMOVEIMAGE (TCM_FIRST + 42)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETTOOLTIPS (TCM_FIRST + 45)
#define TCM_SETTOOLTIPS (TCM_FIRST + 46)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_SETMINTABWIDTH (TCM_FIRST + 49)
#define TCM_DESELECTALL (TCM_FIRST + 50)
#define TCM_HIGHLIGHTITEM (TCM_FIRST + 51)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA

// Bits for TCITEMA's mask, naming the fields that are valid.
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

struct TCITEMA {
    UINT mask;
    // Read or written together with dwStateMask: only the bits set in the mask count.
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    // The size of the pszText buffer in characters.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
typedef TCITEMA TCITEM;
typedef TCITEMA TC_ITEM;
typedef TCITEMA TC_ITEMA;
typedef TCITEMA* LPTCITEMA;
typedef TCITEMA* LPTCITEM;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
typedef TCHITTESTINFO* LPTCHITTESTINFO;
typedef TCHITTESTINFO TC_HITTESTINFO;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
// TCHT_ONITEM is 0x0006, the icon and label bits together.
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
// A nonzero answer keeps the current tab.
#define TCN_SELCHANGING (TCN_FIRST - 2)
// TCN_FIRST - 3 is not defined.
#define TCN_FOCUSCHANGE (TCN_FIRST - 4)

struct NMTCKEYDOWN {
    NMHDR hdr;
    // A WORD, while the list and tree view key blocks use the same two fields.
    WORD wVKey;
    UINT flags;
};
typedef NMTCKEYDOWN TC_KEYDOWN;

// Each macro casts the LRESULT of SendMessage to the type it hands back.
#define TabCtrl_GetItemCount(hwnd) ((int)SendMessage((hwnd), TCM_GETITEMCOUNT, 0, 0))
#define TabCtrl_GetCurSel(hwnd) ((int)SendMessage((hwnd), TCM_GETCURSEL, 0, 0))
#define TabCtrl_SetCurSel(hwnd, i) ((int)SendMessage((hwnd), TCM_SETCURSEL, (WPARAM)(i), 0))
// The index travels in wParam and the item's address in lParam.
#define TabCtrl_InsertItem(hwnd, i, item) \
    ((int)SendMessage((hwnd), TCM_INSERTITEM, (WPARAM)(i), (LPARAM)(const TCITEM*)(item)))
// The rectangle is adjusted in place; the (void) drops the message's result.
#define TabCtrl_AdjustRect(hwnd, larger, rect) \
    ((void)SendMessage((hwnd), TCM_ADJUSTRECT, (WPARAM)(BOOL)(larger), (LPARAM)(RECT*)(rect)))

// Image lists, header, list view and tree view.
#include "helm/comctl/commctrl_views.h"
