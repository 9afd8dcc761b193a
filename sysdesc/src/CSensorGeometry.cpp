/*
 * Keeps the PARAM_COUNT offset values of the navigation, attitude and winch groups, and reads or
 * writes them in an INI profile through the Windows private-profile calls. for_each_key maps each
 * value index through the slots table to a section, which is the fixed prefix joined to the
 * group's name, and to a key from that group's key list. F_load and F_save both walk that same
 * mapping, so the storage order is set only by slots. Both return false and touch nothing when no
 * file name was given.
 */
#include "helm/sysdesc/CSensorGeometry.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr const char* section_prefix = "{16C401BF-E144-49ec-B6E3-8FE6E816F27F}";

// The group and key of each value, in storage order.
struct Slot {
    int group;  // 0 navigation, 1 attitude, 2 winch
    int key;
};
// Index 5 is {1, 0}, the attitude group's first key "Offset X (m)". The group sizes 5, 6 and 3
// match the three key lists and add up to the table's 14 entries.
constexpr Slot slots[CSensorGeometry::PARAM_COUNT] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 0}, {2, 1}, {2, 2},
};

// For an index outside this range, F_getParam returns null and P_setParam does nothing.
bool in_range(CSensorGeometry::E_param index)
{
    return index >= 0 && index < CSensorGeometry::PARAM_COUNT;
}

}  // namespace

const char* CFloatParam::F_getAsString(CString& out, unsigned short digits) const
{
    CString format;
    // With digits 3 the format becomes "%.03lf", so 1.5 prints as "1.500". With 0 it becomes
    // "%.00lf", so 120.0 prints as "120".
    format.Format("%%.0%dlf", digits);
    out.Empty();
    out.Format(format, static_cast<double>(m_fValue));
    return out;
}

CSensorGeometry::CSensorGeometry(const char* iniFile)
    : m_prefix(section_prefix),
      m_navigation("Navigation"),
      m_navigationKeys{"Offset X (m)", "Offset Y (m)", "Offset Z (m)", "Offset Yaw (\xB0)", "Offset Lag (ms)"},
      m_attitude("Attitude"),
      m_attitudeKeys{"Offset X (m)", "Offset Y (m)", "Offset Z (m)", "Offset Yaw (\xB0)", "Offset Pitch (\xB0)",
                     "Offset Roll (\xB0)"},
      m_winch("Winch"),
      m_winchKeys{"Offset X (m)", "Offset Y (m)", "Offset Z (m)"},
      m_strIniFile(iniFile ? iniFile : "")
{
}

// The names and key lists are rebuilt from the same constants. Only the file name and the values
// come from other.
CSensorGeometry::CSensorGeometry(const CSensorGeometry& other) : CSensorGeometry(other.m_strIniFile)
{
    for (int i = 0; i < PARAM_COUNT; ++i)
        m_values[i] = other.m_values[i];
}

CSensorGeometry CSensorGeometry::operator=(const CSensorGeometry& other)
{
    for (int i = 0; i < PARAM_COUNT; ++i)
        m_values[i] = other.m_values[i];
    return *this;
}

CFloatParam* CSensorGeometry::F_getParam(E_param index)
{
    return in_range(index) ? &m_values[index] : nullptr;
}

void CSensorGeometry::P_setParam(E_param index, CFloatParam value)
{
    if (in_range(index))
        m_values[index] = value;
}

void CSensorGeometry::for_each_key(const std::function<void(int index, const char* section, const char* key)>& visit) const
{
    // groups and keys are both indexed by a slot's group number: 0, 1 or 2.
    const char* const groups[] = {m_navigation, m_attitude, m_winch};
    const char* const* keys[] = {m_navigationKeys, m_attitudeKeys, m_winchKeys};
    for (int i = 0; i < PARAM_COUNT; ++i) {
        // The prefix and the group's name, with nothing between.
        const CString section = CString(m_prefix) + groups[slots[i].group];
        visit(i, section, keys[slots[i].group][slots[i].key]);
    }
}

bool CSensorGeometry::F_load()
{
    if (m_strIniFile.IsEmpty())
        return false;
    for_each_key([this](int i, const char* section, const char* key) {
        char text[50] = {0};
        // A missing key or file gives the default "0.0F", which parses as zero. A value longer
        // than the 50-byte buffer is truncated.
        GetPrivateProfileString(section, key, "0.0F", text, sizeof text, m_strIniFile);
        // The lag is a whole number of milliseconds.
        m_values[i] = i == NAV_LAG ? static_cast<float>(std::atoi(text)) : static_cast<float>(std::atof(text));
    });
    return true;
}

bool CSensorGeometry::F_save()
{
    if (m_strIniFile.IsEmpty())
        return false;
    for_each_key([this](int i, const char* section, const char* key) {
        CString text;
        // The lag is written with no decimals so the atoi read in F_load gets it back. The others
        // keep three decimals.
        m_values[i].F_getAsString(text, i == NAV_LAG ? 0 : 3);
        WritePrivateProfileString(section, key, text, m_strIniFile);
    });
    return true;
}
