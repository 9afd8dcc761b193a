/*
 * Reads and writes a geometry description as an XML DOM document: a root holding mobiles, each
 * holding equipment, and each equipment holding measures plus dated histories of offset and mount
 * entries. F_read loads a file and fills a CGeoSystem, picking for each equipment the offset and
 * mount entry valid at a reference date. F_create and F_update write the model back, matching
 * existing mobiles, equipment and measures by ID. They record offset or mount changes as new dated
 * entries rather than overwriting the old ones. Saves go to a temporary file that then replaces
 * the target, and the object holds references to the document and its root, released in the
 * destructor.
 */
#include "helm/sysdesc/CGeoFileXml.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>
#include <mutex>

#include "helm/outside/toolbase.h"
#include "helm/sysdesc/GeoCodes.h"

IMPLEMENT_DYNAMIC(CGeoFileXml, CObject)

using helm::com::Bstr;
using helm::com::ComPtr;
using helm::com::Variant;

namespace {

// Every element and attribute name, the two root paths and the version
// text, indexed by every reader and writer.
enum Name {
    // Each enumerator indexes `names`; the static_assert below keeps both lists the same length,
    // so a new name needs an entry in both at the same place.
    ROOT, VERSION_TEXT, VERSION, ROOT_PATH, VALID, NAME, DATE_FROM, DATE_TO, CREATION_DATE, LAST_UPDATE_DATE,
    MOBILE_PATH, MOBILE, MOBILE_ID, MOBILE_TYPE, MOBILE_NAME,
    EQUIPMENT, EQUIPMENT_ID, ID_MOBILE, ID_EQUIPMENT_DUAL, ID_POSITION_MESURE, ID_ATTITUDE_MESURE, EQUIPMENT_TYPE,
    EQUIPMENT_NAME, OFFSET, OFFSET_X, OFFSET_Y, OFFSET_Z, OFFSET_ROLL, OFFSET_PITCH, OFFSET_YAW, LATENCY, MOUNT,
    MOUNT_TYPE,
    MESURE, MESURE_ID, ID_EQUIPMENT, MESURE_TYPE, CONNEXION, PORT_NUMBER, SERVEUR,
};
// Several texts repeat ("ID", "type", "name"), once for each element that carries them.
constexpr const char* names[] = {
    "geometry", "1.0", "version", "/geometry", "valid", "name", "dateFrom", "dateTo", "creationDate", "lastUpdateDate",
    "/geometry/mobile", "mobile", "ID", "type", "name",
    "equipment", "ID", "IDmobile", "IDequipmentDual", "IDpositionMesure", "IDattitudeMesure", "type", "name",
    "offset", "offsetX", "offsetY", "offsetZ", "offsetRoll", "offsetPitch", "offsetYaw", "latency", "mount", "type",
    "mesure", "ID", "IDequipment", "type", "connexion", "portNumber", "serveur",
};
static_assert(std::size(names) == SERVEUR + 1);

// The names as the DOM takes them, made once.
BSTR name_of(Name name)
{
    // Built on the first call as a function-local static, so its construction is thread-safe; the
    // returned BSTR stays owned by the table.
    static const std::vector<Bstr> table = [] {
        std::vector<Bstr> all;
        for (const char* text : names)
            all.emplace_back(text);
        return all;
    }();
    return table[size_t(name)].get();
}

// Dates are written as French Windows writes them: day/month/year, 24 h.
constexpr LCID date_locale = 1036;

// An attribute's value as the DOM takes it: text, or a number or Boolean
// it writes as text.
void set(IXMLDOMElement* element, Name name, const VARIANT& value);

// A null text is written as an empty attribute.
void set_text(IXMLDOMElement* element, Name name, const char* text)
{
    set(element, name, helm::com::arg_bstr(Bstr(text ? text : "").get()));
}

void set(IXMLDOMElement* element, Name name, const VARIANT& value)
{
    // A null element is ignored, so the writers can pass an element whose lookup failed.
    if (element)
        element->setAttribute(name_of(name), value);
}

// The attribute's text; false when the element lacks it.
bool get_text(IXMLDOMElement* element, Name name, CString& text)
{
    Variant value;
    // Only a string variant counts; a missing attribute gives S_FALSE, which also returns false
    // here.
    if (!element || element->getAttribute(name_of(name), &value) != S_OK || value.vt != VT_BSTR)
        return false;
    text = helm::com::text_from_bstr(value.bstrVal).c_str();
    return true;
}

// Integers and the measure's Boolean through the variant conversion; the
// target keeps its value when the attribute is missing or no number.
void get_int(IXMLDOMElement* element, Name name, int& target)
{
    Variant value;
    if (!element || element->getAttribute(name_of(name), &value) != S_OK)
        return;
    // The conversion runs in place; text that is not a number fails it and leaves `target` alone.
    if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4)))
        target = int(value.lVal);
}

void get_bool(IXMLDOMElement* element, Name name, bool& target)
{
    Variant value;
    if (!element || element->getAttribute(name_of(name), &value) != S_OK)
        return;
    // Anything but VARIANT_FALSE reads as true.
    if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)))
        target = value.boolVal != VARIANT_FALSE;
}

// Offsets through the C library's conversion (the C locale).
void get_double(IXMLDOMElement* element, Name name, double& target)
{
    CString text;
    // atof gives 0 for text that holds no number, so a present but malformed attribute reads as
    // zero rather than keeping the old value.
    if (get_text(element, name, text))
        target = std::atof(text);
}

// Written by P_setDateAttribute as a single space, this stands for the open end of a history
// entry.
COleDateTime invalid_date()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// Guards the host path that set_host_program_path sets while name lookups read it.
std::mutex g_host_mutex;
std::string g_host_path;

CString geo_file_name(const char* file)
{
    std::string program;
    {
        std::lock_guard lock(g_host_mutex);
        program = g_host_path;
    }
    // Without a host path set, the running executable's path is used.
    if (program.empty()) {
        char path[4096] = {0};
        const DWORD length = GetModuleFileName(nullptr, path, sizeof path);
        // Zero means failure and a length filling the buffer means truncation; both give an empty
        // name.
        if (length == 0 || length >= sizeof path)
            return CString();
        program = path;
    }
    // Each part of the path as the file helpers take it, at most 256 bytes.
    char replaced[4096] = {0}, result[4096] = {0};
    P_ZQO_ReplaceFile(program.c_str(), file, replaced, sizeof replaced);
    P_ZQO_ChangeExtension(replaced, ".GEO", result, sizeof result);
    return result;
}

}  // namespace

// Overrides the path that geo_file_name starts from; an empty path returns to the executable's
// own.
void helm::sysdesc::set_host_program_path(const std::string& path)
{
    std::lock_guard lock(g_host_mutex);
    g_host_path = path;
}

// Both names start from the same program path and differ only in the base name passed.
CString CGeoFileXml::F_GetSeismicGeoFileName()
{
    return geo_file_name("TressaSeismic");
}

CString CGeoFileXml::F_GetSonarGeoFileName()
{
    return geo_file_name("TressaSonar");
}

CGeoFileXml::CGeoFileXml()
{
    // On failure m_pDoc stays null and no root is made; F_open and F_save check the document and
    // fail, with this reason kept in m_strLastError.
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&m_pDoc)))) {
        m_pDoc = nullptr;
        m_strLastError = "The XML document object cannot be created.";
        return;
    }
    // Starts with a declaration, an empty root and its version attribute, so a model can be
    // written without any file opened.
    P_newContent();
}

void CGeoFileXml::P_newContent()
{
    // Only the reference to the old root is released here; the callers run this on a document that
    // is new or that a failed load has emptied.
    if (m_pRoot) {
        m_pRoot->Release();
        m_pRoot = nullptr;
    }
    ComPtr<IXMLDOMProcessingInstruction> declaration;
    if (SUCCEEDED(m_pDoc->createProcessingInstruction(Bstr("xml").get(),
                                                      Bstr("version='1.0' encoding='ISO-8859-1'").get(),
                                                      declaration.put())))
        m_pDoc->appendChild(declaration.get(), nullptr);
    // m_pRoot holds its own reference from createElement, released on the next call, in F_open or
    // in the destructor.
    if (SUCCEEDED(m_pDoc->createElement(Bstr(names[ROOT]).get(), &m_pRoot)))
        m_pDoc->appendChild(m_pRoot, nullptr);
    P_setVersion(names[VERSION_TEXT]);
}

CGeoFileXml::~CGeoFileXml()
{
    if (m_pRoot)
        m_pRoot->Release();
    if (m_pDoc)
        m_pDoc->Release();
}

ComPtr<IXMLDOMElement> CGeoFileXml::select_element(IXMLDOMNode* context, const CString& path)
{
    ComPtr<IXMLDOMNode> node;
    ComPtr<IXMLDOMElement> element;
    // Only S_OK counts, since S_FALSE means no node matched; a match that is not an element gives
    // a null result.
    if (context && context->selectSingleNode(Bstr(path.GetString()).get(), node.put()) == S_OK)
        element = node.query<IXMLDOMElement>();
    return element;
}

long CGeoFileXml::count_of(IXMLDOMNode* context, const CString& path)
{
    ComPtr<IXMLDOMNodeList> list;
    long length = 0;
    // A null context, a failure or no match gives 0, so the loops driven by this count do nothing.
    if (!context || context->selectNodes(Bstr(path.GetString()).get(), list.put()) != S_OK ||
        FAILED(list->get_length(&length)))
        return 0;
    return length;
}

// Null when there is no document; every caller checks the result before inserting it.
ComPtr<IXMLDOMElement> CGeoFileXml::new_element(const char* name)
{
    ComPtr<IXMLDOMElement> element;
    if (m_pDoc)
        m_pDoc->createElement(Bstr(name).get(), element.put());
    return element;
}

bool CGeoFileXml::F_open(const char* path)
{
    // A missing path or file is reported before anything is cleared, so the current content
    // survives.
    if (!m_pDoc || !path || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
        m_strLastError.Format("%s: the file does not exist.", path ? path : "");
        return false;
    }
    P_clear();
    // Synchronous, so `loaded` is final when load returns.
    m_pDoc->put_async(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    m_pDoc->load(helm::com::arg_bstr(Bstr(path).get()), &loaded);
    if (loaded != VARIANT_TRUE) {
        // The document is empty now: it gets its declaration and root
        // again, so a file created next holds the model, not nothing.
        P_newContent();
        ComPtr<IXMLDOMParseError> error;
        long line = 0, column = 0;
        Bstr reason;
        if (SUCCEEDED(m_pDoc->get_parseError(error.put())) && error) {
            error->get_line(&line);
            error->get_linepos(&column);
            error->get_reason(reason.put());
        }
        // A parse error with a position reports line and column; otherwise only the reason is
        // given.
        if (line > 0)
            m_strLastError.Format("%s, line %ld, column %ld: %s", path, line, column, reason.text().c_str());
        else
            m_strLastError.Format("%s: %s", path, reason.text().c_str());
        return false;
    }
    m_strLastError.Empty();
    // Only a file with a geometry root replaces m_pRoot and the two dates read from it.
    ComPtr<IXMLDOMElement> root = select_element(m_pDoc, names[ROOT_PATH]);
    if (root) {
        if (m_pRoot)
            m_pRoot->Release();
        m_pRoot = root.detach();
        P_getDateAttribute(m_pRoot, names[CREATION_DATE], m_creationDate);
        P_getDateAttribute(m_pRoot, names[LAST_UPDATE_DATE], m_lastUpdateDate);
    }
    return true;
}

bool CGeoFileXml::F_read(const char* path, CGeoSystem& model, const COleDateTime* date)
{
    if (!F_open(path))
        return false;
    // A missing or invalid date falls back to the file's last update, so entries are picked as of
    // that date.
    m_referenceDate = date && date->GetStatus() == COleDateTime::valid ? *date : m_lastUpdateDate;
    model.P_clear();
    CString name;
    get_text(m_pRoot, NAME, name);
    model.F_getName() = name;
    // Mobiles are read by position, from 0 to count-1, each into a fresh reset object that the
    // model then receives.
    const int count = F_getMobileCount();
    for (int i = 0; i < count; ++i) {
        CGeoMobile mobile;
        mobile.P_reset();
        P_readMobile(i, mobile);
        model.F_addMobile(mobile);
    }
    return true;
}

bool CGeoFileXml::F_create(const char* path, CGeoSystem& model, const COleDateTime& date)
{
    // The old file is replaced only once the new one is whole (F_save).
    P_clear();
    // All three dates start at `date`: new equipment gets entries from the creation date, and the
    // root records it as both created and last updated.
    m_creationDate = m_referenceDate = m_lastUpdateDate = date;
    F_writeSystem(model);
    return F_save(path);
}

bool CGeoFileXml::F_update(const char* path, CGeoSystem& model, const COleDateTime& date)
{
    // Unlike F_create, an update needs an existing file, whose histories it extends.
    if (!path || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    // Set before F_open, which leaves it alone; F_writeSystem dates every recorded change with it
    // and may move lastUpdateDate up to it.
    m_referenceDate = date;
    if (!F_open(path))
        return false;
    F_writeSystem(model);
    return F_save(path);
}

bool CGeoFileXml::F_save(const char* path)
{
    if (!m_pDoc || !path || !*path)
        return false;
    // Beside the file, so the rename stays within its file system.
    CString temporary;
    // The process id keeps two processes saving the same file from sharing a temporary name.
    temporary.Format("%s.%d.tmp", path, int(getpid()));
    // On a failed save the temporary is deleted and the target is not touched.
    const HRESULT hr = m_pDoc->save(helm::com::arg_bstr(Bstr(temporary.GetString()).get()));
    if (FAILED(hr)) {
        ComPtr<IXMLDOMParseError> error;
        Bstr reason;
        if (SUCCEEDED(m_pDoc->get_parseError(error.put())) && error)
            error->get_reason(reason.put());
        m_strLastError.Format("%s: %s", path, reason.text().c_str());
        DeleteFile(temporary);
        return false;
    }
    // The target is replaced only after the new content is fully written to the temporary.
    if (!MoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
        m_strLastError.Format("%s: the file cannot be replaced (error %lu).", path, GetLastError());
        DeleteFile(temporary);
        return false;
    }
    m_strLastError.Empty();
    return true;
}

void CGeoFileXml::P_clear()
{
    if (!m_pRoot)
        return;
    // Removes the first child until none is left; a failed removal stops the loop instead of
    // repeating forever.
    for (;;) {
        ComPtr<IXMLDOMNode> child;
        if (m_pRoot->get_firstChild(child.put()) != S_OK || !child)
            break;
        if (FAILED(m_pRoot->removeChild(child.get(), nullptr)))
            break;
    }
}

int CGeoFileXml::F_getMobileCount()
{
    CString path;
    // Relative to the document node, so it selects the same elements as the absolute
    // names[MOBILE_PATH].
    path.Format("%s/%s", names[ROOT], names[MOBILE]);
    return int(count_of(m_pDoc, path));
}

int CGeoFileXml::F_getEquipmentCount(int mobile)
{
    CString path;
    // Mobile and equipment positions run from 0 to count-1, as every reader and writer here uses
    // them.
    path.Format("geometry/mobile[%d]/equipment", mobile);
    return int(count_of(m_pDoc, path));
}

int CGeoFileXml::F_getMesureCount(int mobile, int equipment)
{
    CString path;
    path.Format("geometry/mobile[%d]/equipment[%d]/mesure", mobile, equipment);
    return int(count_of(m_pDoc, path));
}

// Only direct offset children of the given equipment element are counted.
int CGeoFileXml::F_getOffsetCount(IXMLDOMElement* equipment)
{
    return int(count_of(equipment, names[OFFSET]));
}

int CGeoFileXml::F_getMountCount(IXMLDOMElement* equipment)
{
    return int(count_of(equipment, names[MOUNT]));
}

// Linear search by position; a mobile without a readable ID counts as -1, so an `id` of -1 matches
// it.
bool CGeoFileXml::F_findMobile(int id, int& position)
{
    const int count = F_getMobileCount();
    for (int i = 0; i < count; ++i) {
        CString path;
        path.Format("%s/%s[%d]", names[ROOT], names[MOBILE], i);
        int found = -1;
        get_int(select_element(m_pDoc, path).get(), MOBILE_ID, found);
        if (found == id) {
            position = i;
            return true;
        }
    }
    return false;
}

// `mobile` only sizes the loop; the search runs under `mobileElement`, so both have to name the
// same mobile.
bool CGeoFileXml::F_findEquipment(int mobile, IXMLDOMElement* mobileElement, int id, int& position)
{
    const int count = F_getEquipmentCount(mobile);
    for (int j = 0; j < count; ++j) {
        CString path;
        path.Format("%s[%d]", names[EQUIPMENT], j);
        int found = -1;
        get_int(select_element(mobileElement, path).get(), EQUIPMENT_ID, found);
        if (found == id) {
            position = j;
            return true;
        }
    }
    return false;
}

// Unlike the other finders, this keeps scanning, so duplicate IDs resolve to the last measure in
// document order.
bool CGeoFileXml::F_findMesure(int mobile, int equipment, IXMLDOMElement* equipmentElement, int id, int& position)
{
    bool any = false;
    const int count = F_getMesureCount(mobile, equipment);
    for (int k = 0; k < count; ++k) {
        CString path;
        path.Format("%s[%d]", names[MESURE], k);
        int found = -1;
        get_int(select_element(equipmentElement, path).get(), MESURE_ID, found);
        if (found == id) {
            position = k;  // the last one counts
            any = true;
        }
    }
    return any;
}

void CGeoFileXml::P_readMobile(int mobile, CGeoMobile& target)
{
    CString path;
    path.Format("%s/%s[%d]", names[ROOT], names[MOBILE], mobile);
    ComPtr<IXMLDOMElement> element = select_element(m_pDoc, path);
    CGeoMobileData& data = target.F_getData();
    CString text;
    // Each attribute is taken only when present, so the reset defaults in `target` survive missing
    // ones.
    if (get_text(element.get(), MOBILE_NAME, text))
        data.m_strName = text;
    if (get_text(element.get(), VALID, text))
        data.m_bValid = F_GeoTextIsTrue(text);
    get_int(element.get(), MOBILE_ID, data.m_nID);
    if (get_text(element.get(), MOBILE_TYPE, text))
        data.m_nType = F_GeoTextToMobile(text);
    const int count = F_getEquipmentCount(mobile);
    for (int j = 0; j < count; ++j) {
        CGeoEquipment equipment;
        equipment.P_reset();
        P_readEquipment(mobile, j, equipment);
        target.F_addEquipment(equipment);
    }
}

void CGeoFileXml::P_readEquipment(int mobile, int equipment, CGeoEquipment& target)
{
    CString path;
    path.Format("geometry/mobile[%d]/equipment[%d]", mobile, equipment);
    ComPtr<IXMLDOMElement> element = select_element(m_pDoc, path);
    CGeoEquipmentData& data = target.F_getData();
    CString text;
    if (get_text(element.get(), EQUIPMENT_NAME, text))
        data.m_strName = text;
    if (get_text(element.get(), VALID, text))
        data.m_bValid = F_GeoTextIsTrue(text);
    if (get_text(element.get(), EQUIPMENT_TYPE, text))
        data.m_nType = F_GeoTextToEquipment(text);
    get_int(element.get(), EQUIPMENT_ID, data.m_nID);
    get_int(element.get(), ID_MOBILE, data.m_nIDmobile);
    get_int(element.get(), ID_EQUIPMENT_DUAL, data.m_nIDequipmentDual);
    get_int(element.get(), ID_POSITION_MESURE, data.m_nIDpositionMesure);
    get_int(element.get(), ID_ATTITUDE_MESURE, data.m_nIDattitudeMesure);
    int position = 0;
    // Both histories are walked at m_referenceDate; with no entry for either, the equipment is
    // marked invalid whatever its valid attribute said.
    const bool offset = F_findOffsetAt(element.get(), m_referenceDate, position, data.m_offset);
    const bool mount = F_findMountAt(element.get(), m_referenceDate, position, data.m_nMount);
    if (!offset || !mount)
        data.m_bValid = false;
    const int count = F_getMesureCount(mobile, equipment);
    for (int k = 0; k < count; ++k) {
        CGeoMesure mesure;
        mesure.P_reset();
        P_readMesure(mobile, equipment, k, mesure);
        target.F_addMesure(mesure);
    }
}

void CGeoFileXml::P_readMesure(int mobile, int equipment, int mesure, CGeoMesure& target)
{
    CString path;
    path.Format("geometry/mobile[%d]/equipment[%d]/mesure[%d]", mobile, equipment, mesure);
    ComPtr<IXMLDOMElement> element = select_element(m_pDoc, path);
    CGeoMesureData& data = target.F_getData();
    // Read through the Boolean conversion, matching P_writeMesure, which writes it as a Boolean
    // variant rather than as text.
    get_bool(element.get(), VALID, data.m_bValid);
    get_int(element.get(), MESURE_ID, data.m_nID);
    get_int(element.get(), ID_EQUIPMENT, data.m_nIDequipment);
    get_int(element.get(), MESURE_TYPE, data.m_nType);
    get_int(element.get(), CONNEXION, data.m_nConnexion);
    get_int(element.get(), PORT_NUMBER, data.m_nPortNumber);
    get_int(element.get(), SERVEUR, data.m_nServeur);
}

void CGeoFileXml::F_readOffset(IXMLDOMElement* equipment, int entry, COleDateTime& from, COleDateTime& to,
                               CGeoOffset& values)
{
    CString path;
    path.Format("%s[%d]", names[OFFSET], entry);
    ComPtr<IXMLDOMElement> element = select_element(equipment, path);
    // A missing entry leaves the dates and values as they were.
    if (!element)
        return;
    P_getDateAttribute(element.get(), names[DATE_FROM], from);
    P_getDateAttribute(element.get(), names[DATE_TO], to);
    get_double(element.get(), OFFSET_X, values.m_dX);
    get_double(element.get(), OFFSET_Y, values.m_dY);
    get_double(element.get(), OFFSET_Z, values.m_dZ);
    get_double(element.get(), OFFSET_ROLL, values.m_dRoll);
    get_double(element.get(), OFFSET_PITCH, values.m_dPitch);
    get_double(element.get(), OFFSET_YAW, values.m_dYaw);
    get_double(element.get(), LATENCY, values.m_dLatency);
}

void CGeoFileXml::F_readMount(IXMLDOMElement* equipment, int entry, COleDateTime& from, COleDateTime& to, int& mount)
{
    CString path;
    path.Format("%s[%d]", names[MOUNT], entry);
    ComPtr<IXMLDOMElement> element = select_element(equipment, path);
    if (!element)
        return;
    P_getDateAttribute(element.get(), names[DATE_FROM], from);
    P_getDateAttribute(element.get(), names[DATE_TO], to);
    CString text;
    // A missing type attribute leaves `mount` unchanged.
    if (get_text(element.get(), MOUNT_TYPE, text))
        mount = F_GeoTextToMount(text);
}

namespace {

// The walk both history readers share: the first entry valid at `date`
// (dateFrom <= date < dateTo, both valid), or the last one from its
// dateFrom on. `read` reads entry p into the dates and the values.
template <class Read>
bool find_entry_at(int count, const COleDateTime& date, int& position, COleDateTime& from, Read read)
{
    // `from` is reset once, before the walk; each read overwrites it with that entry's dateFrom
    // when the attribute exists.
    COleDateTime to;
    from = COleDateTime();
    for (int p = 0; p < count; ++p) {
        read(p, from, to);
        const bool both_valid = from.GetStatus() == COleDateTime::valid && to.GetStatus() == COleDateTime::valid;
        // Example: entries [1 Jan, 1 Mar) and [1 Mar, open). A date of 1 Feb picks entry 0. For 1
        // Apr, entry 0 fails and entry 1 has an invalid dateTo, but it is last and 1 Apr >= 1 Mar,
        // so entry 1 is picked. With no entries, false.
        if ((both_valid && from <= date && date < to) || (p == count - 1 && date >= from)) {
            position = p;
            return true;
        }
    }
    return false;
}

}  // namespace

bool CGeoFileXml::F_findOffsetAt(IXMLDOMElement* equipment, const COleDateTime& date, int& position,
                                 CGeoOffset& values)
{
    CGeoOffset entry;
    COleDateTime from;
    const bool found = find_entry_at(F_getOffsetCount(equipment), date, position, from,
                                     [&](int p, COleDateTime& f, COleDateTime& t) { F_readOffset(equipment, p, f, t, entry); });
    if (!found)
        return false;
    // m_validFrom survives the assignment and is replaced only when the found entry has a valid
    // dateFrom.
    SYSTEMTIME validFrom = values.m_validFrom;
    values = entry;
    values.m_validFrom = validFrom;
    if (from.GetStatus() == COleDateTime::valid)
        from.GetAsSystemTime(values.m_validFrom);
    return true;
}

bool CGeoFileXml::F_findMountAt(IXMLDOMElement* equipment, const COleDateTime& date, int& position, int& mount)
{
    // When no entry is found, mount is E_GEO_MOUNT_UNKNOWN and false is returned.
    mount = E_GEO_MOUNT_UNKNOWN;
    int entry = E_GEO_MOUNT_UNKNOWN;
    COleDateTime from;
    const bool found = find_entry_at(F_getMountCount(equipment), date, position, from,
                                     [&](int p, COleDateTime& f, COleDateTime& t) { F_readMount(equipment, p, f, t, entry); });
    if (found)
        mount = entry;
    return found;
}

bool CGeoFileXml::F_writeSystem(CGeoSystem& model)
{
    // Writes into the current root: the one F_create cleared or the one F_update opened, where
    // existing elements are matched by ID.
    set_text(m_pRoot, NAME, model.F_getName());
    for (int i = 0; i < model.F_getMobileCount(); ++i)
        P_writeMobile(*model.F_getMobile(i));
    P_setDateAttribute(m_pRoot, names[CREATION_DATE], m_creationDate);
    // lastUpdateDate only moves forward; a change dated before it leaves it as it was.
    if (m_referenceDate > m_lastUpdateDate)
        m_lastUpdateDate = m_referenceDate;
    P_setDateAttribute(m_pRoot, names[LAST_UPDATE_DATE], m_lastUpdateDate);
    return true;
}

void CGeoFileXml::P_writeMobile(CGeoMobile& mobile)
{
    const CGeoMobileData& data = mobile.F_getData();
    int i = 0;
    ComPtr<IXMLDOMElement> element;
    // A known ID reuses its element; a new one is appended, so its position is the last, count-1.
    if (F_findMobile(data.m_nID, i)) {
        CString path;
        path.Format("%s/%s[%d]", names[ROOT], names[MOBILE], i);
        element = select_element(m_pDoc, path);
    } else {
        element = new_element(names[MOBILE]);
        if (!element || !m_pRoot || FAILED(m_pRoot->appendChild(element.get(), nullptr)))
            return;
        i = F_getMobileCount() - 1;
    }
    set_text(element.get(), MOBILE_NAME, data.m_strName);
    set_text(element.get(), VALID, F_GeoBoolToText(data.m_bValid));
    set(element.get(), MOBILE_ID, helm::com::arg_i4(data.m_nID));
    set_text(element.get(), MOBILE_TYPE, F_GeoMobileToText(data.m_nType));
    // Equipment is addressed under the mobile's position `i`, not its ID.
    for (int j = 0; j < mobile.F_getEquipmentCount(); ++j)
        P_writeEquipment(i, *mobile.F_getEquipment(j));
}

void CGeoFileXml::P_writeEquipment(int mobile, CGeoEquipment& equipment)
{
    CString path;
    // MOBILE_PATH is absolute, so this selects the mobile at position `mobile` from the document
    // node.
    path.Format("%s[%d]", names[MOBILE_PATH], mobile);
    ComPtr<IXMLDOMElement> mobileElement = select_element(m_pDoc, path);
    if (!mobileElement)
        return;
    const CGeoEquipmentData& data = equipment.F_getData();
    int j = 0;
    ComPtr<IXMLDOMElement> element;
    const bool known = F_findEquipment(mobile, mobileElement.get(), data.m_nID, j);
    if (known) {
        path.Format("%s[%d]", names[EQUIPMENT], j);
        element = select_element(mobileElement.get(), path);
    } else {
        element = new_element(names[EQUIPMENT]);
        if (!element || FAILED(mobileElement->appendChild(element.get(), nullptr)))
            return;
        j = F_getEquipmentCount(mobile) - 1;
    }
    set_text(element.get(), EQUIPMENT_NAME, data.m_strName);
    set_text(element.get(), VALID, F_GeoBoolToText(data.m_bValid));
    set(element.get(), EQUIPMENT_ID, helm::com::arg_i4(data.m_nID));
    set_text(element.get(), EQUIPMENT_TYPE, F_GeoEquipmentToText(data.m_nType));
    set(element.get(), ID_MOBILE, helm::com::arg_i4(data.m_nIDmobile));
    set(element.get(), ID_EQUIPMENT_DUAL, helm::com::arg_i4(data.m_nIDequipmentDual));
    set(element.get(), ID_POSITION_MESURE, helm::com::arg_i4(data.m_nIDpositionMesure));
    set(element.get(), ID_ATTITUDE_MESURE, helm::com::arg_i4(data.m_nIDattitudeMesure));
    // New equipment gets one open-ended mount and one offset entry from the creation date; known
    // equipment records changes at the reference date through its histories.
    if (!known) {
        P_writeMount(element.get(), -1, m_creationDate, invalid_date(), data.m_nMount);
        P_writeOffset(element.get(), -1, m_creationDate, invalid_date(), data.m_offset);
    } else {
        P_updateMounts(element.get(), m_referenceDate, data.m_nMount);
        P_updateOffsets(element.get(), m_referenceDate, data.m_offset);
    }
    // Measures are matched by ID inside the equipment at position `j`.
    for (int k = 0; k < equipment.F_getMesureCount(); ++k)
        P_writeMesure(mobile, j, *equipment.F_getMesure(k));
}

void CGeoFileXml::P_writeMesure(int mobile, int equipment, CGeoMesure& mesure)
{
    CString path;
    path.Format("geometry/mobile[%d]/equipment[%d]", mobile, equipment);
    ComPtr<IXMLDOMElement> equipmentElement = select_element(m_pDoc, path);
    if (!equipmentElement)
        return;
    const CGeoMesureData& data = mesure.F_getData();
    int k = 0;
    ComPtr<IXMLDOMElement> element;
    if (F_findMesure(mobile, equipment, equipmentElement.get(), data.m_nID, k)) {
        path.Format("%s[%d]", names[MESURE], k);
        element = select_element(equipmentElement.get(), path);
    } else {
        element = new_element(names[MESURE]);
        if (!element || FAILED(equipmentElement->appendChild(element.get(), nullptr)))
            return;
    }
    set(element.get(), VALID, helm::com::arg_bool(data.m_bValid));
    set(element.get(), MESURE_ID, helm::com::arg_i4(data.m_nID));
    set(element.get(), ID_EQUIPMENT, helm::com::arg_i4(data.m_nIDequipment));
    set(element.get(), MESURE_TYPE, helm::com::arg_i4(data.m_nType));
    set(element.get(), CONNEXION, helm::com::arg_i4(data.m_nConnexion));
    set(element.get(), PORT_NUMBER, helm::com::arg_i4(data.m_nPortNumber));
    set(element.get(), SERVEUR, helm::com::arg_i4(data.m_nServeur));
}

namespace {

// Puts `element` into the equipment before `before`, or last without one.
void insert_entry(IXMLDOMElement* equipment, IXMLDOMElement* element, IXMLDOMElement* before)
{
    // insertBefore takes an empty variant as append; a node is passed as VT_UNKNOWN, with a
    // reference added for the variant.
    Variant reference;
    if (before) {
        reference.vt = VT_UNKNOWN;
        reference.punkVal = before;
        before->AddRef();
    }
    equipment->insertBefore(element, reference, nullptr);
}

}  // namespace

void CGeoFileXml::P_writeOffset(IXMLDOMElement* equipment, int position, const COleDateTime& from,
                                const COleDateTime& to, const CGeoOffset& values)
{
    ComPtr<IXMLDOMElement> element = new_element(names[OFFSET]);
    if (!element || !equipment)
        return;
    // A position names the entry to insert before, and nothing is written when it does not exist;
    // -1 appends at the end of the equipment.
    if (position >= 0) {
        CString path;
        path.Format("%s[%d]", names[OFFSET], position);
        ComPtr<IXMLDOMElement> before = select_element(equipment, path);
        if (!before)
            return;
        insert_entry(equipment, element.get(), before.get());
    } else {
        insert_entry(equipment, element.get(), nullptr);
    }
    P_setDateAttribute(element.get(), names[DATE_FROM], from);
    P_setDateAttribute(element.get(), names[DATE_TO], to);
    set(element.get(), OFFSET_X, helm::com::arg_r8(values.m_dX));
    set(element.get(), OFFSET_Y, helm::com::arg_r8(values.m_dY));
    set(element.get(), OFFSET_Z, helm::com::arg_r8(values.m_dZ));
    set(element.get(), OFFSET_ROLL, helm::com::arg_r8(values.m_dRoll));
    set(element.get(), OFFSET_PITCH, helm::com::arg_r8(values.m_dPitch));
    set(element.get(), OFFSET_YAW, helm::com::arg_r8(values.m_dYaw));
    set(element.get(), LATENCY, helm::com::arg_r8(values.m_dLatency));
}

void CGeoFileXml::P_writeMount(IXMLDOMElement* equipment, int position, const COleDateTime& from,
                               const COleDateTime& to, int mount)
{
    ComPtr<IXMLDOMElement> element = new_element(names[MOUNT]);
    if (!element || !equipment)
        return;
    CString path;
    // With position -1 the path names offset[0], so the mount goes before the first offset, or at
    // the end when the equipment has none.
    path.Format("%s[%d]", position >= 0 ? names[MOUNT] : names[OFFSET], position >= 0 ? position : 0);
    ComPtr<IXMLDOMElement> before = select_element(equipment, path);
    if (position >= 0 && !before)
        return;
    // Without a position a mount entry stands before the first offset entry.
    insert_entry(equipment, element.get(), before.get());
    P_setDateAttribute(element.get(), names[DATE_FROM], from);
    P_setDateAttribute(element.get(), names[DATE_TO], to);
    set_text(element.get(), MOUNT_TYPE, F_GeoMountToText(mount));
}

namespace {

// The one way a change enters a history (offsets or mounts): closes the
// entry valid at `date` there and adds one from `date` with the new values.
struct History {
    // Read once before any change, while the callbacks see the document as it changes.
    int count;
    std::function<bool(int&)> find;              // the entry valid at the date; its values compared
    std::function<bool()> unchanged;             // the new values equal those found
    std::function<void(int, COleDateTime&, COleDateTime&)> dates;
    std::function<void(int, const COleDateTime&, const COleDateTime&)> insert;  // before entry p, -1 appends
    std::function<void(int, const COleDateTime&)> close;                       // entry p's dateTo
};

void record_change(const History& h, const COleDateTime& date, const COleDateTime& open)
{
    // An empty history gets one entry from `date`, open ended.
    if (h.count == 0) {
        h.insert(-1, date, open);
        return;
    }
    int k = 0;
    const bool found = h.find(k);
    // When nothing is valid at the date, k is 0 and the dates below stay at zero; with one entry
    // it is closed and a new one appended, and with more nothing is added.
    if (!found)
        k = 0;
    if (h.unchanged())
        return;
    COleDateTime from(0.0), to(0.0);
    if (found)
        h.dates(k, from, to);
    // Example: the last entry runs from C, open ended, and the values change at D; it is closed at
    // D and a new entry from D, open ended, is appended.
    if (k == h.count - 1) {
        h.close(k, date);
        h.insert(-1, date, open);
    } else if (from <= date && date < to) {
        COleDateTime next_from, next_to;
        h.dates(k + 1, next_from, next_to);
        h.insert(k + 1, date, next_from);
        h.close(k, date);
    }
}

}  // namespace

// Feeds the offset history to record_change; the lambdas capture by reference and live only for
// this call.
void CGeoFileXml::P_updateOffsets(IXMLDOMElement* equipment, const COleDateTime& date, const CGeoOffset& values)
{
    CGeoOffset found;
    History h;
    h.count = F_getOffsetCount(equipment);
    // Fills `found` with the values of the entry valid at the date; record_change calls this
    // before `unchanged`, which compares against it.
    h.find = [&](int& k) { return F_findOffsetAt(equipment, date, k, found); };
    h.unchanged = [&] { return values.F_isEqual(found); };
    h.dates = [&](int p, COleDateTime& from, COleDateTime& to) {
        CGeoOffset ignored;
        F_readOffset(equipment, p, from, to, ignored);
    };
    h.insert = [&](int p, const COleDateTime& from, const COleDateTime& to) {
        P_writeOffset(equipment, p, from, to, values);
    };
    h.close = [&](int p, const COleDateTime& to) {
        CString path;
        path.Format("%s[%d]", names[OFFSET], p);
        P_setDateAttribute(select_element(equipment, path).get(), names[DATE_TO], to);
    };
    // New entries stay open ended: their dateTo is an invalid date, written as a space.
    record_change(h, date, invalid_date());
}

void CGeoFileXml::P_updateMounts(IXMLDOMElement* equipment, const COleDateTime& date, int mount)
{
    int found = E_GEO_MOUNT_UNKNOWN;
    History h;
    h.count = F_getMountCount(equipment);
    h.find = [&](int& k) { return F_findMountAt(equipment, date, k, found); };
    // Mounts compare as plain integers.
    h.unchanged = [&] { return mount == found; };
    h.dates = [&](int p, COleDateTime& from, COleDateTime& to) {
        int ignored = 0;
        F_readMount(equipment, p, from, to, ignored);
    };
    h.insert = [&](int p, const COleDateTime& from, const COleDateTime& to) {
        P_writeMount(equipment, p, from, to, mount);
    };
    h.close = [&](int p, const COleDateTime& to) {
        CString path;
        path.Format("%s[%d]", names[MOUNT], p);
        P_setDateAttribute(select_element(equipment, path).get(), names[DATE_TO], to);
    };
    record_change(h, date, invalid_date());
}

void CGeoFileXml::P_setVersion(const char* version)
{
    set_text(m_pRoot, VERSION, version);
}

void CGeoFileXml::P_setDateAttribute(IXMLDOMElement* element, const char* name, const COleDateTime& date)
{
    if (!element)
        return;
    // An invalid date is written as a single space; read back, it fails to parse and the date
    // becomes invalid.
    const CString text = date.GetStatus() == COleDateTime::valid ? date.Format(0, date_locale) : CString(" ");
    element->setAttribute(Bstr(name).get(), helm::com::arg_bstr(Bstr(text.GetString()).get()));
}

void CGeoFileXml::P_getDateAttribute(IXMLDOMElement* element, const char* name, COleDateTime& date)
{
    Variant value;
    if (!element || element->getAttribute(Bstr(name).get(), &value) != S_OK || value.vt != VT_BSTR)
        return;
    // Parsed with the same locale it was written in; a failed parse marks `date` invalid, while a
    // missing attribute leaves it as it was.
    date.ParseDateTime(helm::com::text_from_bstr(value.bstrVal).c_str(), 0, date_locale);
}
