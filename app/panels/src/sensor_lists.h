// The sensor's enumerations as the pages show them: a page's list holds
// the texts in the sensor's order, and the settings hold the sensor's
// code of the chosen text. Until the sensor has sent a list, the code is
// the list position.
#pragma once

#include "helm/sensorlink/sensor_records.h"

namespace helm::app {

// The position of `code` in the list; -1 for none.
inline int index_of_code(const sTVR_TEXT_LIST& list, int code)
{
    if (!list.Valid)
        return code;
    for (int i = 0; i < list.NbText && i < TVR_LIST_MAX_TEXTS; ++i)
        if (list.Code[i] == code)
            return i;
    return -1;
}

// The code at position `index`; `keep` when the index names no text.
inline int code_at(const sTVR_TEXT_LIST& list, int index, int keep)
{
    if (index < 0)
        return keep;
    if (!list.Valid)
        return index;
    return index < list.NbText && index < TVR_LIST_MAX_TEXTS ? list.Code[index] : keep;
}

}  // namespace helm::app
