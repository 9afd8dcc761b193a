/*
 * Creates COM objects from plug-ins. CoGetClassObject first asks for a class object registered in
 * the process. Failing that, it looks the CLSID up in the class registry, loads the named file
 * once with dlopen and calls its DllGetClassObject. CoCreateInstance gets the class factory that
 * way and asks it for the instance; create_control_window builds on it to make a control and its
 * window together. The ProgID functions translate between names and CLSIDs through the same
 * registry.
 */
#include "helm/com/creation.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "helm/com/com.h"
#include "helm/user/winuser.h"

#include "helm/com/bstr.h"
#include "class_objects.h"

namespace helm::com {
namespace {

// Loaded plug-ins by file. They are never unloaded: an object or a class
// factory may still point into one.
struct Modules {
    std::mutex mutex;
    // Handles keyed by the file name as the class entry spells it.
    std::map<std::string, void*> by_file;
};

Modules& modules()
{
    static Modules* m = new Modules;  // outlives every static destructor
    return *m;
}

HRESULT load(const std::string& file, DllGetClassObjectFn& entry)
{
    auto& m = modules();
    std::lock_guard lock(m.mutex);
    // operator[] inserts an empty slot for a new file; the failure branch below erases it, so a
    // later call tries the load again.
    void*& handle = m.by_file[file];
    if (!handle)
        handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m.by_file.erase(file);
        return CO_E_DLLNOTFOUND;
    }
    // Looked up on every call, including for a cached handle.
    entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    return entry ? S_OK : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT create_control_window(REFCLSID clsid, HWND parent, const RECT& rect, UINT id, DWORD style, DWORD ex_style,
                              REFIID riid, void** control, HWND* window)
{
    if (!control)
        return E_POINTER;
    *control = nullptr;
    if (window)
        *window = nullptr;
    ComPtr<IControlWindow> host;
    // A class that does not offer IControlWindow fails here with the error CoCreateInstance
    // returns.
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IControlWindow::iid, host.put_void());
    if (FAILED(hr))
        return hr;
    HWND made = nullptr;
    // WS_CHILD is forced; a success that yields no window is treated as a failure.
    hr = host->CreateControlWindow(parent, rect, id, style | WS_CHILD, ex_style, &made);
    if (SUCCEEDED(hr) && !made)
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = host->QueryInterface(riid, control);
    // On any later failure the new window is destroyed, so the caller never gets a window without
    // its control. The host reference drops when the function returns.
    if (FAILED(hr)) {
        if (made && IsWindow(made))
            DestroyWindow(made);
        return hr;
    }
    if (window)
        *window = made;
    return S_OK;
}

}  // namespace helm::com

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only in-process servers exist here; any context without that bit is reported as not
    // registered.
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    // Class objects registered in this process take priority over registry entries for the same
    // CLSID.
    if (helm::com::ComPtr<IUnknown> own = helm::com::registered_class_object(clsid))
        return own->QueryInterface(riid, object);
    auto entry = helm::com::find_class(clsid);
    if (!entry)
        return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFn get = nullptr;
    HRESULT hr = helm::com::load(entry->file, get);
    if (FAILED(hr))
        return hr;
    hr = get(clsid, riid, object);
    // A failure never leaves a pointer for the caller, whatever the plug-in wrote.
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    // Asks for IClassFactory whatever riid the caller wants. The factory is released once it has
    // made the instance, whether or not that succeeded.
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, riid, object);
    factory->Release();
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = CLSID_NULL;
    if (!progId)
        return CO_E_CLASSSTRING;
    // The UTF-16 ProgID is narrowed before the registry lookup.
    auto entry = helm::com::find_prog_id(helm::com::narrow(std::u16string_view(progId)));
    if (!entry)
        return REGDB_E_CLASSNOTREG;
    *clsid = entry->clsid;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    auto entry = helm::com::find_class(clsid);
    if (!entry || entry->prog_id.empty())
        return REGDB_E_CLASSNOTREG;
    std::u16string wide = helm::com::widen(entry->prog_id);
    // Allocated with CoTaskMemAlloc for the caller to free with CoTaskMemFree. For example, a
    // five-character ProgID takes six OLECHARs, the last being the terminating zero.
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (!text)
        return E_OUTOFMEMORY;
    std::copy(wide.begin(), wide.end(), text);
    text[wide.size()] = 0;
    *progId = text;
    return S_OK;
}
