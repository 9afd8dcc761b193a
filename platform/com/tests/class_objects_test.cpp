// Class objects a module of the process registers itself: found by
// CoCreateInstance before the registry, refused twice, gone once revoked.

#include <gtest/gtest.h>

#include "helm/com/com.h"
#include "helm/user/winuser.h"

namespace {

using helm::com::ComPtr;

constexpr CLSID clsid_own = {0x5B0E0A61, 0x2D44, 0x4F0B, {0x9A, 0x51, 0x4C, 0x6E, 0x10, 0x77, 0x23, 0x01}};

// Counts live instances so the test can see each created object freed once its last reference
// goes.
struct Thing final : helm::com::Object<IUnknown> {
    static int alive;
    Thing() { ++alive; }
    ~Thing() override { --alive; }
};
int Thing::alive = 0;

// Counts CreateInstance calls in made; a non-null outer object is refused with
// CLASS_E_NOAGGREGATION.
struct Factory final : helm::com::Object<IClassFactory> {
    int made = 0;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        ++made;
        // adopt takes over the reference new gives; QueryInterface adds the caller's, and the
        // local ComPtr drops its own on return, so the caller holds the only one (or the Thing
        // dies if the query fails).
        auto thing = ComPtr<Thing>::adopt(new Thing);
        return thing->QueryInterface(riid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST(ClassObjects, AreFoundBeforeTheRegistryUntilRevoked)
{
    auto factory = ComPtr<Factory>::adopt(new Factory);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid_own, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&object),
              REGDB_E_CLASSNOTREG);

    DWORD cookie = 0;
    // Only CLSCTX_INPROC_SERVER is accepted; a local-server context is refused before anything is
    // stored.
    EXPECT_EQ(CoRegisterClassObject(clsid_own, factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    ASSERT_EQ(CoRegisterClassObject(clsid_own, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    DWORD second = 0;
    // A second registration of the same class id is refused while the first is active.
    EXPECT_EQ(CoRegisterClassObject(clsid_own, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &second),
              CO_E_OBJISREG);
    EXPECT_EQ(factory->reference_count(), 2u);  // ours and the table's

    // Each pass creates one Thing and frees it at the end of the scope, so after both passes made
    // is 2 and alive is back to 0.
    for (int i = 0; i < 2; ++i) {
        ComPtr<IUnknown> thing;
        ASSERT_EQ(CoCreateInstance(clsid_own, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, thing.put_void()), S_OK);
        EXPECT_EQ(Thing::alive, 1);
    }
    EXPECT_EQ(factory->made, 2);
    EXPECT_EQ(Thing::alive, 0);
    // Only in-process requests reach it.
    EXPECT_EQ(CoCreateInstance(clsid_own, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, (void**)&object),
              REGDB_E_CLASSNOTREG);

    // Revoking drops the table's reference (2 to 1); the same cookie a second time finds nothing.
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    EXPECT_EQ(factory->reference_count(), 1u);
    EXPECT_EQ(CoCreateInstance(clsid_own, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
