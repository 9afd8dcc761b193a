// Groups of the edit panels made of fields (and the vectors of the
// offsets panel, whose page shows three floats at once): each field is one value of
// the settings (an int, a float, an address byte), with how the page
// shows it and reads it back. The group then copies and compares field by
// field, so a set sentence carries the operator's fields over the
// sensor's own.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "helm/app/C_Q_DlgEditPanel.h"
#include "helm/dialogs/C_Q_RubTimeOutPage.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "sensor_lists.h"

namespace helm::app {

// A vector of three floats of the settings, compared component by component.
using VectorField = std::function<sTVR_VECTOR&(sTVR_SETTINGS&)>;

inline bool same_vector(const sTVR_VECTOR& a, const sTVR_VECTOR& b)
{
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

struct Field {
    std::function<double(const sTVR_SETTINGS&)> get;
    std::function<void(sTVR_SETTINGS&, double)> put;
    std::function<void(double)> show;   // into the page
    std::function<bool(double*)> read;  // out of the page; false: nothing to read
};

template <class T>
Field number_field(std::function<T&(sTVR_SETTINGS&)> at, std::function<void(double)> show,
                   std::function<bool(double*)> read)
{
    return Field{[at](const sTVR_SETTINGS& s) { return double(at(const_cast<sTVR_SETTINGS&>(s))); },
                 [at](sTVR_SETTINGS& s, double v) { at(s) = static_cast<T>(v); }, std::move(show), std::move(read)};
}

// An int chosen in a list of the sensor's texts: the page's position
// stands for the sensor's code.
inline Field list_field(std::function<int32_t&(sTVR_SETTINGS&)> at, std::function<const sTVR_TEXT_LIST&()> list,
                        std::function<int(int)> select, std::function<int()> selected)
{
    return number_field<int32_t>(
        at, [list, select](double code) { select(index_of_code(list(), int(code))); },
        [list, selected](double* code) {
            const int index = selected();
            if (index < 0)
                return false;
            *code = code_at(list(), index, int(*code));
            return true;
        });
}

// A value of the group that no page shows: copied and compared with the
// others, so its set sentence carries it as the sensor has it.
template <class T>
Field kept_field(std::function<T&(sTVR_SETTINGS&)> at)
{
    return number_field<T>(at, [](double) {}, [](double*) { return false; });
}

// An input's time-out in ms, from a time-out page: "Automatic" is 0 ms.
inline Field time_out_field(std::function<int32_t&(sTVR_SETTINGS&)> at, C_Q_RubTimeOutPage* page)
{
    return number_field<int32_t>(at, [page](double ms) { page->F_SetCurSelListTimeOut(int(ms)); },
                                 [page](double* ms) {
                                     const int v = page->F_GetCurSelListTimeOut();
                                     if (v >= 0) {
                                         *ms = v;
                                         return true;
                                     }
                                     // -1 is "Automatic" when that entry is chosen, else nothing chosen.
                                     if (!page->m_hWnd ||
                                         ::SendDlgItemMessage(page->m_hWnd, IDC_LIST_TIME_OUT, CB_GETCURSEL, 0, 0) != 0)
                                         return false;
                                     *ms = 0;
                                     return true;
                                 });
}

// The group's copy, comparison, display and read-back from its fields.
inline void set_fields(C_Q_DlgEditPanel::Group& group, std::function<std::vector<Field>()> fields)
{
    group.copy = [fields](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) {
        for (const Field& f : fields())
            f.put(to, f.get(from));
    };
    group.same = [fields](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
        for (const Field& f : fields())
            if (f.get(a) != f.get(b))
                return false;
        return true;
    };
    group.show = [fields](const sTVR_SETTINGS& s) {
        for (const Field& f : fields())
            f.show(f.get(s));
    };
    group.read = [fields](sTVR_SETTINGS& s) {
        for (const Field& f : fields()) {
            double v = f.get(s);
            if (f.read(&v))
                f.put(s, v);
        }
    };
}

}  // namespace helm::app
