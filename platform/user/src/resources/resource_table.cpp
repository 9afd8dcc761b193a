/*
 * Keeps every module's compiled resource table in one process-wide registry and answers look-ups
 * against it. Each ResourceRegistration adds its table when constructed, tagged with the module
 * its entries lie in, and removes it when destroyed. find, registered and modules read the table
 * list under the same mutex. find gathers the module's entries matching type and name, then picks
 * one by language. FindResource and FindResourceEx hand out entry pointers as HRSRCs, which
 * LoadResource and SizeofResource look up in the registry before reading them.
 */
#include "resource_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace helm::user {
namespace {

// count is the number of entries in the array; module is worked out once, at registration, from
// the address of the entries.
struct Table {
    const ResourceEntry* entries;
    size_t count;
    HMODULE module;
};

// Never destroyed: tables of modules torn down after this library's own
// statics still unregister into it.
struct Registry {
    std::mutex mutex;
    std::vector<Table> tables;
};
Registry& registry()
{
    // Allocated and never deleted, so its mutex and list outlive the destructors of other statics.
    static Registry* instance = new Registry;
    return *instance;
}

// Per thread; 0 means SetThreadUILanguage has set nothing or cleared it, and preferred_languages
// then starts with the user default.
thread_local LANGID t_thread_language = 0;

char upper(char c)
{
    // Only ASCII letters are raised; bytes above 0x7F compare as they are.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A requested type or name against an entry's: numbers by value, "#123"
// as the number 123, strings without regard to ASCII case.
bool id_matches(LPCSTR wanted, WORD number, const char* name)
{
    // A numeric request matches only a numbered entry, never a named one.
    if (IS_INTRESOURCE(wanted))
        return !name && number == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
    // "#123" is parsed as decimal; "#", "#12x" and "#70000" match nothing, because of the
    // end-pointer and 0xFFFF checks.
    if (wanted[0] == '#') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(wanted + 1, &end, 10);
        return end != wanted + 1 && *end == 0 && value <= 0xFFFF && !name && number == value;
    }
    if (!name)
        return false;
    // Compares up to the shorter string, then requires both to end, so "ICON" does not match
    // "ICONS".
    size_t i = 0;
    for (; wanted[i] && name[i]; ++i)
        if (upper(wanted[i]) != upper(name[i]))
            return false;
    return wanted[i] == 0 && name[i] == 0;
}

}  // namespace

ResourceRegistration::ResourceRegistration(const ResourceEntry* entries, size_t count) : m_entries(entries)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.tables.push_back(Table{entries, count, helm::kernel::module_of_address(entries)});
}

ResourceRegistration::~ResourceRegistration()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Removes by the entries pointer alone, so every table registered with the same array goes.
    std::erase_if(r.tables, [this](const Table& t) { return t.entries == m_entries; });
}

namespace resources {

// Duplicates are dropped, keeping the first place. Example: thread French (Canada), user English
// (US) gives French (Canada), English (US), neutral, French (France).
std::vector<LANGID> preferred_languages()
{
    std::vector<LANGID> order;
    const auto add = [&](LANGID language) {
        if (std::find(order.begin(), order.end(), language) == order.end())
            order.push_back(language);
    };
    if (t_thread_language)
        add(t_thread_language);
    add(GetUserDefaultUILanguage());
    add(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    add(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    add(MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH));
    return order;
}

const ResourceEntry* find(HMODULE module, LPCSTR type, LPCSTR name, std::optional<LANGID> language, DWORD* error)
{
    *error = ERROR_SUCCESS;
    if (!type || !name) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    if (!module)
        module = GetModuleHandle(nullptr);
    // -1: no language named (a neutral one names none either).
    const int wanted = (language && PRIMARYLANGID(*language) != LANG_NEUTRAL) ? *language : -1;

    std::vector<const ResourceEntry*> candidates;
    bool any_table = false, any_type = false;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (const Table& table : r.tables) {
            if (table.module != module)
                continue;
            any_table = true;
            for (size_t i = 0; i < table.count; ++i) {
                const ResourceEntry& e = table.entries[i];
                // Entries with null data are skipped entirely and do not count as the type being
                // present.
                if (!e.data || !id_matches(type, e.type_number, e.type_name))
                    continue;
                any_type = true;
                if (id_matches(name, e.name_number, e.name_name))
                    candidates.push_back(&e);
            }
        }
    }
    // The error tells the cases apart: the module has no table, no entry of that type, or no entry
    // of that name.
    if (candidates.empty()) {
        *error = !any_table ? ERROR_RESOURCE_DATA_NOT_FOUND
                 : !any_type ? ERROR_RESOURCE_TYPE_NOT_FOUND
                             : ERROR_RESOURCE_NAME_NOT_FOUND;
        return nullptr;
    }
    const auto exact = [&](LANGID l) -> const ResourceEntry* {
        for (const ResourceEntry* e : candidates)
            if (e->language == l)
                return e;
        return nullptr;
    };
    // The first candidate sharing the primary language, e.g. French (Canada) asked, French
    // (France) found.
    const auto primary = [&](LANGID l) -> const ResourceEntry* {
        for (const ResourceEntry* e : candidates)
            if (PRIMARYLANGID(e->language) == PRIMARYLANGID(l))
                return e;
        return nullptr;
    };
    // A named language falls back only to its primary language, never to the preferred order.
    if (wanted >= 0) {
        if (const ResourceEntry* e = exact(static_cast<LANGID>(wanted)))
            return e;
        if (const ResourceEntry* e = primary(static_cast<LANGID>(wanted)))
            return e;
        *error = ERROR_RESOURCE_LANG_NOT_FOUND;
        return nullptr;
    }
    // Each language in turn, exactly and then by its primary language, so a
    // thread in Canadian French gets French before the user's English.
    for (LANGID l : preferred_languages()) {
        if (const ResourceEntry* e = exact(l))
            return e;
        if (const ResourceEntry* e = primary(l))
            return e;
    }
    // No preferred language matched: the first candidate, in registration order.
    return candidates.front();
}

// LoadResource and SizeofResource refuse any pointer that lies outside every registered table.
bool registered(const ResourceEntry* entry)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const Table& table : r.tables)
        if (entry >= table.entries && entry < table.entries + table.count)
            return true;
    return false;
}

// Each module once, in the order its first table was registered.
std::vector<HMODULE> modules()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<HMODULE> out;
    for (const Table& table : r.tables)
        if (std::find(out.begin(), out.end(), table.module) == out.end())
            out.push_back(table.module);
    return out;
}

}  // namespace resources
}  // namespace helm::user

using helm::user::ResourceEntry;

// The argument order here is name then type; find takes type then name.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type)
{
    DWORD error = 0;
    const ResourceEntry* e = helm::user::resources::find(module, type, name, std::nullopt, &error);
    if (!e)
        SetLastError(error);
    // The HRSRC is the entry pointer itself, null on failure.
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
}

HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    DWORD error = 0;
    const ResourceEntry* e = helm::user::resources::find(module, type, name, language, &error);
    if (!e)
        SetLastError(error);
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    const auto* e = reinterpret_cast<const ResourceEntry*>(resource);
    if (!e || !helm::user::resources::registered(e)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The HGLOBAL is the data pointer, so LockResource can return it unchanged.
    return const_cast<unsigned char*>(e->data);
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const auto* e = reinterpret_cast<const ResourceEntry*>(resource);
    if (!e || !helm::user::resources::registered(e)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return e->size;
}

BOOL FreeResource(HGLOBAL)
{
    return FALSE;  // resources live as long as their module, as on Windows
}

LANGID SetThreadUILanguage(LANGID language)
{
    helm::user::t_thread_language = language;
    // Returns the language just set, or the user default when 0 clears the thread's choice.
    return language ? language : GetUserDefaultUILanguage();
}

LANGID GetThreadUILanguage()
{
    return helm::user::t_thread_language ? helm::user::t_thread_language : GetUserDefaultUILanguage();
}

LANGID GetUserDefaultUILanguage()
{
    // Only the first non-empty variable decides. It means French when it starts with "fr" followed
    // by its end, '_', '.' or '@': "fr_CA.UTF-8" gives French (France), while "fra" or "C" gives
    // English (US).
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string_view text(value);
        if (text.size() >= 2 && (text[0] | 0x20) == 'f' && (text[1] | 0x20) == 'r' &&
            (text.size() == 2 || text[2] == '_' || text[2] == '.' || text[2] == '@'))
            return MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
        break;
    }
    return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

LANGID GetSystemDefaultUILanguage()
{
    return GetUserDefaultUILanguage();
}
