#include "helm/com/olecolor.h"

#include "helm/com/com.h"
#include "helm/user/winuser.h"

// Converts an OLE colour. High byte 0x00 or 0x02 keeps the low 24 RGB bits; 0x80 reads the system
// colour at that index, up to COLOR_MENUBAR; anything else is E_INVALIDARG. out may be null.
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE, COLORREF* out)
{
    COLORREF rgb = 0;
    switch (color >> 24) {
    case 0x00:
    case 0x02:
        rgb = color & 0x00FFFFFF;
        break;
    case 0x80: {
        DWORD index = color & 0x00FFFFFF;
        if (index > COLOR_MENUBAR)
            return E_INVALIDARG;
        rgb = GetSysColor(int(index));
        break;
    }
    default:
        return E_INVALIDARG;
    }
    if (out)
        *out = rgb;
    return S_OK;
}
