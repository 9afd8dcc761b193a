// The Talvor configuration file: an INI text with CR LF line ends, one
// section per settings item ("[RSCM_A]", "[KVBIA]"...) and one key per
// field, closed by the "Secure" section that seals everything before it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "helm/sensorlink/C_Q_Tools.h"
#include "helm/sensorlink/C_Q_TvrCtrlCmd.h"
#include "cnf_file.h"
#include "tvr_tables.h"

using namespace helm::sensorlink;

namespace {

using namespace helm::sensorlink::cnf;

// Whether item `index` of a row exists on the system as read. The row's models must include the
// system's model. Rows bound to RS ports or analog outputs keep only their first NbRsPort or
// NbAnalogicOutput items, so with NbRsPort 3, RSCM_D and RSCM_E are skipped.
bool item_in_model(const tvr::SettingsGroup& row, int index, const sTVR_SETTINGS& sys)
{
    if (!(row.models & tvr::model_mask(sys.SystemType)))
        return false;
    if (row.bound == tvr::Bound::RsPort)
        return index < sys.NbRsPort;
    if (row.bound == tvr::Bound::AnalogOutput)
        return index < sys.NbAnalogicOutput;
    return true;
}

// Visits every existing item in table order, row by row and letter by letter; saving and loading
// both use it, so sections are written and looked up alike.
template <class F>
void for_each_item(const sTVR_SETTINGS& sys, F f)
{
    for (std::size_t r = 0; r < tvr::settings_group_count(); ++r) {
        const tvr::SettingsGroup& row = tvr::settings_group(r);
        for (int index = 0; index < row.count; ++index) {
            if (item_in_model(row, index, sys))
                f(row, index);
        }
    }
}

// Sentence fields first, then the file-only keys such as RSOUT's UserProtocol.
template <class F>
void for_each_field(const tvr::SettingsGroup& row, F f)
{
    for (std::size_t i = 0; i < row.layout.count; ++i)
        f(row.layout.fields[i]);
    for (std::size_t i = 0; i < row.file_extra.count; ++i)
        f(row.file_extra.fields[i]);
}

// The read settings with every well-formed value of the file over them.
void apply_file(const Sections& sections, sTVR_SETTINGS* settings)
{
    // The item set is taken from a copy made before any write, so it stays that of the settings as
    // passed in.
    const sTVR_SETTINGS sys = *settings;
    for_each_item(sys, [&](const tvr::SettingsGroup& row, int index) {
        // Section and key names are looked up in lower case; a missing section or key leaves that
        // value as it was.
        const auto section = sections.find(lower(tvr::item_name(row, index)));
        if (section == sections.end())
            return;
        unsigned char* item = tvr::item_of(settings, row, index);
        for_each_field(row, [&](const tvr::Field& field) {
            const auto value = section->second.find(lower(field.key));
            if (value != section->second.end())
                table::read_field(value->second, field, item);
        });
    });
}

}  // namespace

// Writes the settings as read from the sensor: a System section, then one section per existing
// item with every field in layout order. Returns 0, or -1 when the sealed write fails.
int C_Q_TvrCtrlCmd::F_SaveTvrCnfFile(CString path)
{
    const sTVR_SETTINGS& sys = m_cnf_sys;
    std::string body = "[System]\r\nSystemType=" + std::to_string(sys.SystemType) + "\r\n";
    // apply_file reads only item sections, so this section and the two keys above do not change
    // settings on load.
    body += "SystemName=" + table::sentence_safe(std::string_view(sys.SystemName, strnlen(sys.SystemName, TVR_TEXT_SIZE)), true) + "\r\n";
    body += "SerialNumber=" +
            table::sentence_safe(std::string_view(sys.SerialNumber, strnlen(sys.SerialNumber, TVR_TEXT_SIZE)), true) + "\r\n";
    // A copy because item_of takes a non-const pointer.
    sTVR_SETTINGS copy = sys;
    for_each_item(sys, [&](const tvr::SettingsGroup& row, int index) {
        body += "[" + tvr::item_name(row, index) + "]\r\n";
        const unsigned char* item = tvr::item_of(&copy, row, index);
        for_each_field(row, [&](const tvr::Field& field) {
            body += field.key;
            body += '=';
            table::append_field(&body, field, item);
            body += "\r\n";
        });
    });
    return write_sealed(path.str(), body) ? 0 : -1;
}

// Reads the file over the sensor's settings, so keys the file lacks keep the sensor's values, and
// the result replaces m_cnf_ihm whole. Returns -2 when read_sealed fails, leaving m_cnf_ihm as it
// was.
int C_Q_TvrCtrlCmd::F_PrepareLoadTvrCnfFile(CString path)
{
    std::string body;
    if (!read_sealed(path.str(), &body))
        return -2;
    sTVR_SETTINGS loaded = m_cnf_sys;
    apply_file(parse_ini(body), &loaded);
    m_cnf_ihm = loaded;
    return 0;
}

int C_Q_TvrCtrlCmd::F_ReBootLoadTvrCnfFile(CString path)
{
    std::string body;
    // An unreadable file counts as no difference.
    if (!read_sealed(path.str(), &body))
        return 0;
    sTVR_SETTINGS loaded = m_cnf_sys;
    apply_file(parse_ini(body), &loaded);
    const sTVR_SETTINGS& sys = m_cnf_sys;
    // Only these values are compared, the two addresses over their 4 bytes each; nothing is
    // stored, and 1 means the file differs from the sensor in at least one of them.
    const bool differs = loaded.AxisOrientation != sys.AxisOrientation ||
                         loaded.EthDhcpMode != sys.EthDhcpMode ||
                         std::memcmp(loaded.EthIpAddress, sys.EthIpAddress, 4) != 0 ||
                         std::memcmp(loaded.EthNetMask, sys.EthNetMask, 4) != 0 || loaded.Bias.X != sys.Bias.X ||
                         loaded.Bias.Y != sys.Bias.Y || loaded.Bias.Z != sys.Bias.Z;
    return differs ? 1 : 0;
}
