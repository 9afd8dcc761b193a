// Rows of a dispatch table made from the interface's own members, so that
// a table lists each member once by its id, name and declared types and
// nothing forwards by hand:
//
//     M{dispid_init, ...} becomes
//     helm::com::method<IFtCtrl, &IFtCtrl::F_Init, VT_UI2, VT_UI4>(0x1, "F_Init"),
//     helm::com::property_get<IFtCtrl, &IFtCtrl::get_Title, VT_BSTR>(0x13, "Title"),
//     helm::com::property_put<IFtCtrl, &IFtCtrl::put_Title, VT_BSTR>(0x13, "Title"),
//     // an indexed property: its index arguments come first
//     helm::com::property_get<IGauge, &IGauge::get_DataColor, VT_UI4, VT_UI4>(0x26, "DataColor"),
//     helm::com::property_put<IGauge, &IGauge::put_DataColor, VT_UI4, VT_UI4>(0x26, "DataColor"),
//
// Parameter types are those the table coerces to (helm/com/dispatch.h):
// VT_BOOL, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_R8, VT_BSTR, 8-bit text as
// VT_I1 | VT_BYREF, and references to numbers and strings (VT_R8 |
// VT_BYREF, VT_UI4 | VT_BYREF, VT_I4 | VT_BYREF, VT_BSTR | VT_BYREF...).
// A get's result takes its type only when the member succeeds.
#pragma once

#include <cstddef>
#include <utility>

#include "helm/com/dispatch.h"

namespace helm::com {

// How a coerced argument of one declared type reaches the member, and
// where a get's result is written.
template <VARTYPE vt>
struct ArgSlot;
template <>
struct ArgSlot<VT_BOOL> {
    static VARIANT_BOOL in(const Arguments& a, size_t i) { return a.boolean(i); }
    static VARIANT_BOOL* out(VARIANT& v) { return &v.boolVal; }
};
template <>
struct ArgSlot<VT_I2> {
    static SHORT in(const Arguments& a, size_t i) { return a.i2(i); }
    static SHORT* out(VARIANT& v) { return &v.iVal; }
};
template <>
struct ArgSlot<VT_UI2> {
    static USHORT in(const Arguments& a, size_t i) { return a.ui2(i); }
    static USHORT* out(VARIANT& v) { return &v.uiVal; }
};
template <>
struct ArgSlot<VT_I4> {
    static LONG in(const Arguments& a, size_t i) { return a.i4(i); }
    static LONG* out(VARIANT& v) { return &v.lVal; }
};
template <>
struct ArgSlot<VT_UI4> {
    static ULONG in(const Arguments& a, size_t i) { return a.ui4(i); }
    static ULONG* out(VARIANT& v) { return &v.ulVal; }
};
template <>
struct ArgSlot<VT_R8> {
    static DOUBLE in(const Arguments& a, size_t i) { return a.r8(i); }
    static DOUBLE* out(VARIANT& v) { return &v.dblVal; }
};
template <>
struct ArgSlot<VT_BSTR> {
    static BSTR in(const Arguments& a, size_t i) { return a.bstr(i); }
    static BSTR* out(VARIANT& v) { return &v.bstrVal; }
};
template <>
struct ArgSlot<VT_I1 | VT_BYREF> {
    static char* in(const Arguments& a, size_t i) { return a.text(i); }
};
// References: the callee's pointer into the caller's storage (or null).
template <class T>
struct RefSlot {
    static T* in(const Arguments& a, size_t i) { return a.ref<T>(i); }
};
template <>
struct ArgSlot<VT_BOOL | VT_BYREF> : RefSlot<VARIANT_BOOL> {};
template <>
struct ArgSlot<VT_I2 | VT_BYREF> : RefSlot<SHORT> {};
template <>
struct ArgSlot<VT_UI2 | VT_BYREF> : RefSlot<USHORT> {};
template <>
struct ArgSlot<VT_I4 | VT_BYREF> : RefSlot<LONG> {};
template <>
struct ArgSlot<VT_UI4 | VT_BYREF> : RefSlot<ULONG> {};
template <>
struct ArgSlot<VT_R8 | VT_BYREF> : RefSlot<DOUBLE> {};
template <>
struct ArgSlot<VT_BSTR | VT_BYREF> : RefSlot<BSTR> {};

namespace detail {

template <class Interface, auto member, VARTYPE... params, size_t... i>
HRESULT call_member(Interface& self, Arguments& a, std::index_sequence<i...>)
{
    return (self.*member)(ArgSlot<params>::in(a, i)...);
}

template <class Interface, auto member, VARTYPE... params>
HRESULT call_method(Interface& self, Arguments& a, VARIANT&)
{
    return call_member<Interface, member, params...>(self, a, std::index_sequence_for<decltype(params)...>{});
}

template <class Interface, auto member, VARTYPE result, VARTYPE... index, size_t... i>
HRESULT call_get(Interface& self, Arguments& a, VARIANT& r, std::index_sequence<i...>)
{
    HRESULT hr = (self.*member)(ArgSlot<index>::in(a, i)..., ArgSlot<result>::out(r));
    if (SUCCEEDED(hr))
        r.vt = result;
    return hr;
}

template <class Interface, auto member, VARTYPE result, VARTYPE... index>
HRESULT call_property_get(Interface& self, Arguments& a, VARIANT& r)
{
    return call_get<Interface, member, result, index...>(self, a, r, std::index_sequence_for<decltype(index)...>{});
}

}  // namespace detail

// A method: its parameters' declared types, left to right.
template <class Interface, auto member, VARTYPE... params>
DispatchMember<Interface> method(DISPID id, const char* name)
{
    return {id, DISPATCH_METHOD, name, {params...}, VT_EMPTY, &detail::call_method<Interface, member, params...>};
}

// A property's get: its type, after any index arguments' types.
template <class Interface, auto member, VARTYPE result, VARTYPE... index>
DispatchMember<Interface> property_get(DISPID id, const char* name)
{
    return {id, DISPATCH_PROPERTYGET, name, {index...}, result,
            &detail::call_property_get<Interface, member, result, index...>};
}

// A property's put: the value's type, after any index arguments' types
// (the member takes the index arguments first, then the value).
template <class Interface, auto member, VARTYPE value, VARTYPE... index>
DispatchMember<Interface> property_put(DISPID id, const char* name)
{
    return {id, DISPATCH_PROPERTYPUT, name, {index..., value}, VT_EMPTY,
            &detail::call_method<Interface, member, index..., value>};
}

}  // namespace helm::com
