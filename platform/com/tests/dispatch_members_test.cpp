// Dispatch rows made from an interface's members: each kind of row reaches
// its member with the coerced arguments in order, outputs land in the
// caller's storage, and a get's result is typed only when the member
// succeeded.

#include <gtest/gtest.h>

#include "helm/com/com.h"

#include <string>

#include "helm/com/dispatch_members.h"

namespace {

using helm::com::arg_bstr;
using helm::com::arg_i4;
using helm::com::arg_r8;
using helm::com::arg_ref;
using helm::com::arg_ui2;
using helm::com::arg_ui4;
using helm::com::Bstr;
using helm::com::invoke_by_id;
using helm::com::Variant;

struct ISample : IDispatch {
    static constexpr IID iid = {0x5B1E40C2, 0x2A57, 0x4C0D, {0x9E, 0x61, 0x0A, 0x7C, 0x33, 0x12, 0x8F, 0x4D}};
    using base_interface = IDispatch;
    virtual HRESULT Init(USHORT id, ULONG flag) = 0;
    virtual HRESULT GetRange(double* low, double* high) = 0;
    virtual HRESULT get_Name(BSTR* value) = 0;
    virtual HRESULT put_Name(BSTR value) = 0;
    virtual HRESULT get_Scale(ULONG mask, double* value) = 0;  // S_FALSE without a known bit
    virtual HRESULT put_Scale(ULONG mask, double value) = 0;

protected:
    ~ISample() = default;
};

const helm::com::DispatchTable<ISample>& sample_table();

class Sample final : public helm::com::Object<helm::com::DispatchImpl<ISample, sample_table>> {
public:
    HRESULT Init(USHORT id, ULONG flag) override
    {
        calls += "Init(" + std::to_string(id) + "," + std::to_string(flag) + ")";
        return S_OK;
    }
    HRESULT GetRange(double* low, double* high) override
    {
        if (!low || !high)
            return E_POINTER;
        *low = -2.5;
        *high = 7.0;
        return S_OK;
    }
    HRESULT get_Name(BSTR* value) override
    {
        *value = SysAllocString(name.c_str());
        return S_OK;
    }
    HRESULT put_Name(BSTR value) override
    {
        name = helm::com::view(value);
        return S_OK;
    }
    HRESULT get_Scale(ULONG mask, double* value) override
    {
        if (!(mask & 3))
            return E_INVALIDARG;
        *value = scale[(mask & 1) ? 0 : 1];
        return S_OK;
    }
    HRESULT put_Scale(ULONG mask, double value) override
    {
        for (int i = 0; i < 2; ++i)
            if (mask & (1u << i))
                scale[i] = value;
        return S_OK;
    }

    std::string calls;
    std::u16string name = u"first";
    double scale[2] = {1, 1};
};

const helm::com::DispatchTable<ISample>& sample_table()
{
    using namespace helm::com;
    static const DispatchTable<ISample> table({
        method<ISample, &ISample::Init, VT_UI2, VT_UI4>(1, "Init"),
        method<ISample, &ISample::GetRange, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF>(2, "GetRange"),
        property_get<ISample, &ISample::get_Name, VT_BSTR>(3, "Name"),
        property_put<ISample, &ISample::put_Name, VT_BSTR>(3, "Name"),
        property_get<ISample, &ISample::get_Scale, VT_R8, VT_UI4>(4, "Scale"),
        property_put<ISample, &ISample::put_Scale, VT_R8, VT_UI4>(4, "Scale"),
    });
    return table;
}

TEST(DispatchMembers, EachRowReachesItsMemberWithItsArgumentsInOrder)
{
    auto* sample = new Sample;
    IDispatch* d = sample;

    // Arguments coerced to the declared types (an I4 given for a UI2).
    ASSERT_EQ(invoke_by_id(d, 1, DISPATCH_METHOD, {arg_i4(7), arg_ui4(3)}), S_OK);
    EXPECT_EQ(sample->calls, "Init(7,3)");

    // Outputs through references land in the caller's doubles.
    double low = 0, high = 0;
    ASSERT_EQ(invoke_by_id(d, 2, DISPATCH_METHOD, {arg_ref(&low), arg_ref(&high)}), S_OK);
    EXPECT_EQ(low, -2.5);
    EXPECT_EQ(high, 7.0);

    // A property: the put's value, then the get's typed result.
    Bstr second(std::string_view("second"));
    ASSERT_EQ(invoke_by_id(d, 3, DISPATCH_PROPERTYPUT, {arg_bstr(second.get())}), S_OK);
    Variant name;
    ASSERT_EQ(invoke_by_id(d, 3, DISPATCH_PROPERTYGET, {}, &name), S_OK);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(helm::com::text_from_bstr(name.bstrVal), "second");

    // An indexed property takes its index first, both ways.
    ASSERT_EQ(invoke_by_id(d, 4, DISPATCH_PROPERTYPUT, {arg_ui4(2), arg_r8(4.5)}), S_OK);
    EXPECT_EQ(sample->scale[0], 1.0);
    EXPECT_EQ(sample->scale[1], 4.5);
    Variant scale;
    ASSERT_EQ(invoke_by_id(d, 4, DISPATCH_PROPERTYGET, {arg_ui4(2)}, &scale), S_OK);
    ASSERT_EQ(scale.vt, VT_R8);
    EXPECT_EQ(scale.dblVal, 4.5);

    // A failing get returns its result and leaves the result untyped.
    Variant none;
    EXPECT_EQ(invoke_by_id(d, 4, DISPATCH_PROPERTYGET, {arg_ui4(8)}, &none), E_INVALIDARG);
    EXPECT_EQ(none.vt, VT_EMPTY);
    // The declared count holds: a get of Scale without its index is refused.
    EXPECT_EQ(invoke_by_id(d, 4, DISPATCH_PROPERTYGET, {}, &none), DISP_E_BADPARAMCOUNT);
    d->Release();
}

}  // namespace
