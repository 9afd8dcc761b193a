/*
 * Holds the Talvor's settings groups and text-list groups as constant tables and looks rows up in
 * them. A settings row ties a sentence address or identifier to an id range, a model mask and the
 * place of its items inside sTVR_SETTINGS (base, stride, received-flag offset), with the field
 * layouts of the sentence and the file. A group whose fields differ between models appears once
 * per model, and the model mask picks the row. Lookups scan in table order and return the first
 * match. item_name and item_head build the names an item uses in the configuration file and in
 * sentences.
 */
#include "tvr_tables.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace helm::sensorlink::tvr {
namespace {

// Each entry gives its kind, a digit count that the Float fields set (0 elsewhere), the struct and
// member it stands for, and its configuration-file key.
#define FIELD(kind, digits, type, member, key) HELM_TABLE_FIELD(kind, digits, type, member, key)
// A Layout over the whole array, so its count follows the array's length.
#define LAYOUT(array) table::layout_of(array)

// Talvor4 adds RsLevel after the three fields both models share; each port's fields live in its
// own sTVR_RS_PORT.
constexpr Field kRscm4[] = {
    FIELD(Int, 0, sTVR_RS_PORT, Baudrate, "Baudrate"), FIELD(Int, 0, sTVR_RS_PORT, Parity, "Parity"),
    FIELD(Int, 0, sTVR_RS_PORT, StopBits, "StopBits"), FIELD(Int, 0, sTVR_RS_PORT, RsLevel, "RsLevel")};
constexpr Field kRscm3[] = {
    FIELD(Int, 0, sTVR_RS_PORT, Baudrate, "Baudrate"), FIELD(Int, 0, sTVR_RS_PORT, Parity, "Parity"),
    FIELD(Int, 0, sTVR_RS_PORT, StopBits, "StopBits")};
// Talvor4 sends Protocol and TimeOut; Talvor3 adds Mode after them.
constexpr Field kRsin4[] = {
    FIELD(Int, 0, sTVR_RS_PORT, InProtocol, "Protocol"), FIELD(Int, 0, sTVR_RS_PORT, InTimeOut, "TimeOut")};
constexpr Field kRsin3[] = {
    FIELD(Int, 0, sTVR_RS_PORT, InProtocol, "Protocol"), FIELD(Int, 0, sTVR_RS_PORT, InTimeOut, "TimeOut"),
    FIELD(Int, 0, sTVR_RS_PORT, InMode, "Mode")};
// Talvor4 carries Zda before the user protocol name; the Talvor3 layout has no Zda.
constexpr Field kRsout4[] = {
    FIELD(Int, 0, sTVR_RS_PORT, OutProtocol, "Protocol"), FIELD(Int, 0, sTVR_RS_PORT, LeverArm, "LeverArm"),
    FIELD(Int, 0, sTVR_RS_PORT, OutRate, "Rate"), FIELD(Int, 0, sTVR_RS_PORT, HeaveFilter, "HeaveFilter"),
    FIELD(Int, 0, sTVR_RS_PORT, Zda, "Zda"), FIELD(Text, 0, sTVR_RS_PORT, UserProtocolName, "UserProtocolName")};
constexpr Field kRsout3[] = {
    FIELD(Int, 0, sTVR_RS_PORT, OutProtocol, "Protocol"), FIELD(Int, 0, sTVR_RS_PORT, LeverArm, "LeverArm"),
    FIELD(Int, 0, sTVR_RS_PORT, OutRate, "Rate"), FIELD(Int, 0, sTVR_RS_PORT, HeaveFilter, "HeaveFilter"),
    FIELD(Text, 0, sTVR_RS_PORT, UserProtocolName, "UserProtocolName")};
// Used only by the configuration file, through the RSOUT rows' file_extra, after the sentence
// fields.
constexpr Field kRsoutFile[] = {FIELD(Rest, 0, sTVR_RS_PORT, UserProtocol, "UserProtocol")};
constexpr Field kDevice[] = {FIELD(Int, 0, sTVR_DEVICE, Device, "Device")};
constexpr Field kEthernet[] = {
    FIELD(Int, 0, sTVR_ETHERNET_CHANNEL, Transport, "Transport"),
    FIELD(Address, 0, sTVR_ETHERNET_CHANNEL, IpAddress, "IpAddress"),
    FIELD(Int, 0, sTVR_ETHERNET_CHANNEL, IpPort, "IpPort")};
constexpr Field kAnalog[] = {
    FIELD(Float, 3, sTVR_ANALOG_OUTPUT, Scale, "Scale"), FIELD(Int, 0, sTVR_ANALOG_OUTPUT, Variable, "Variable"),
    FIELD(Int, 0, sTVR_ANALOG_OUTPUT, Range, "Range")};
// The two models put Protocol and Parameter in opposite order and give Parameter 6 or 3 digits, so
// each model has its own layout.
constexpr Field kPulse4[] = {
    FIELD(Int, 0, sTVR_PULSE, Protocol, "Protocol"), FIELD(Float, 6, sTVR_PULSE, Parameter, "Parameter")};
constexpr Field kPulse3[] = {
    FIELD(Float, 3, sTVR_PULSE, Parameter, "Parameter"), FIELD(Int, 0, sTVR_PULSE, Protocol, "Protocol")};
// Offsets here count from the start of sTVR_SETTINGS: their rows use base 0 and stride 0, so
// item_of hands back the settings themselves.
constexpr Field kUtc[] = {
    FIELD(Int, 0, sTVR_SETTINGS, UtcInterface, "Interface"), FIELD(Int, 0, sTVR_SETTINGS, UtcPpsMode, "PpsMode")};
constexpr Field kEthBoot[] = {
    FIELD(Int, 0, sTVR_SETTINGS, EthDhcpMode, "DhcpMode"), FIELD(Address, 0, sTVR_SETTINGS, EthIpAddress, "IpAddress"),
    FIELD(Address, 0, sTVR_SETTINGS, EthNetMask, "NetMask")};
// Shared by the bias and both lever-arm rows; each vector holds its own Valid flag.
constexpr Field kVector[] = {
    FIELD(Float, 3, sTVR_VECTOR, X, "X"), FIELD(Float, 3, sTVR_VECTOR, Y, "Y"), FIELD(Float, 3, sTVR_VECTOR, Z, "Z")};
constexpr Field kOrient[] = {FIELD(Int, 0, sTVR_SETTINGS, AxisOrientation, "Orientation")};
constexpr Field kManual[] = {
    FIELD(Float, 2, sTVR_SETTINGS, ManualSpeed, "Speed"), FIELD(Float, 2, sTVR_SETTINGS, ManualLatitude, "Latitude")};

// RS-port rows start at RsPort and step one sTVR_RS_PORT per letter, so item C sits at kPort + 2 *
// kPortStride.
constexpr std::size_t kPort = offsetof(sTVR_SETTINGS, RsPort);
constexpr std::size_t kPortStride = sizeof(sTVR_RS_PORT);

#define AT(member) offsetof(sTVR_SETTINGS, member)

// Each row gives address, identifier, lettered, first id, count, models, bound, base, stride,
// valid offset, sentence layout, file-only layout and the user-protocol flag. On Talvor3, IOIN_
// has count 2, base Pulse[2] and stride sizeof(sTVR_PULSE). IOIN_A and IOIN_B therefore map onto
// Pulse[2] and Pulse[3] and onto ids TVR_ID_PULSE + 2 and + 3, the same slots Talvor4 fills
// through PULSIA and PULSIB.
const SettingsGroup kSettings[] = {
    {"$KVCNF", "RSCM_", true, TVR_ID_RSCM, 5, kTalvor4, Bound::RsPort, kPort, kPortStride,
     offsetof(sTVR_RS_PORT, RsCmValid), LAYOUT(kRscm4), {}, false},
    {"$KVCNF", "RSCM_", true, TVR_ID_RSCM, 5, kTalvor3, Bound::RsPort, kPort, kPortStride,
     offsetof(sTVR_RS_PORT, RsCmValid), LAYOUT(kRscm3), {}, false},
    {"$KVCNF", "RSIN_", true, TVR_ID_RSIN, 5, kTalvor4, Bound::RsPort, kPort, kPortStride,
     offsetof(sTVR_RS_PORT, RsInValid), LAYOUT(kRsin4), {}, false},
    {"$KVCNF", "RSIN_", true, TVR_ID_RSIN, 5, kTalvor3, Bound::RsPort, kPort, kPortStride,
     offsetof(sTVR_RS_PORT, RsInValid), LAYOUT(kRsin3), {}, false},
    {"$KVCNF", "RSOUT", true, TVR_ID_RSOUT, 5, kTalvor4, Bound::RsPort, kPort, kPortStride,
     offsetof(sTVR_RS_PORT, RsOutValid), LAYOUT(kRsout4), LAYOUT(kRsoutFile), true},
    {"$KVCNF", "RSOUT", true, TVR_ID_RSOUT, 5, kTalvor3, Bound::RsPort, kPort, kPortStride,
     offsetof(sTVR_RS_PORT, RsOutValid), LAYOUT(kRsout3), LAYOUT(kRsoutFile), true},
    {"$KVBIA", nullptr, false, TVR_ID_BIAS, 1, kBoth, Bound::None, AT(Bias), 0, offsetof(sTVR_VECTOR, Valid),
     LAYOUT(kVector), {}, false},
    {"$KVLEV", nullptr, false, TVR_ID_LEVER, 1, kBoth, Bound::None, AT(LeverArm), 0, offsetof(sTVR_VECTOR, Valid),
     LAYOUT(kVector), {}, false},
    {"$KVLV", nullptr, true, TVR_ID_LEVER2, 3, kBoth, Bound::None, AT(LeverArm2), sizeof(sTVR_VECTOR),
     offsetof(sTVR_VECTOR, Valid), LAYOUT(kVector), {}, false},
    {"$KVORI", nullptr, false, TVR_ID_ORIENT, 1, kBoth, Bound::None, 0, 0, AT(AxisOrientationValid),
     LAYOUT(kOrient), {}, false},
    {"$KVCNF", "EDIRI", true, TVR_ID_EDIRI, 5, kBoth, Bound::RsPort, AT(DeviceIn), sizeof(sTVR_DEVICE),
     offsetof(sTVR_DEVICE, Valid), LAYOUT(kDevice), {}, false},
    {"$KVCNF", "EDIRO", true, TVR_ID_EDIRO, 5, kBoth, Bound::RsPort, AT(DeviceOut), sizeof(sTVR_DEVICE),
     offsetof(sTVR_DEVICE, Valid), LAYOUT(kDevice), {}, false},
    {"$KVCNF", "ELCFI", true, TVR_ID_ELCFI, 5, kBoth, Bound::RsPort, AT(EthernetIn), sizeof(sTVR_ETHERNET_CHANNEL),
     offsetof(sTVR_ETHERNET_CHANNEL, Valid), LAYOUT(kEthernet), {}, false},
    {"$KVCNF", "ELCFO", true, TVR_ID_ELCFO, 5, kBoth, Bound::RsPort, AT(EthernetOut), sizeof(sTVR_ETHERNET_CHANNEL),
     offsetof(sTVR_ETHERNET_CHANNEL, Valid), LAYOUT(kEthernet), {}, false},
    {"$KVCNF", "UTCINT", false, TVR_ID_UTCINT, 1, kBoth, Bound::None, 0, 0, AT(UtcValid), LAYOUT(kUtc), {}, false},
    {"$KVCNF", "PPSIN_", false, TVR_ID_PULSE + 0, 1, kTalvor4, Bound::None, AT(Pulse) + 0 * sizeof(sTVR_PULSE), 0,
     offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse4), {}, false},
    {"$KVCNF", "SYNCIN", false, TVR_ID_PULSE + 1, 1, kTalvor4, Bound::None, AT(Pulse) + 1 * sizeof(sTVR_PULSE), 0,
     offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse4), {}, false},
    {"$KVCNF", "PULSIA", false, TVR_ID_PULSE + 2, 1, kTalvor4, Bound::None, AT(Pulse) + 2 * sizeof(sTVR_PULSE), 0,
     offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse4), {}, false},
    {"$KVCNF", "PULSIB", false, TVR_ID_PULSE + 3, 1, kTalvor4, Bound::None, AT(Pulse) + 3 * sizeof(sTVR_PULSE), 0,
     offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse4), {}, false},
    {"$KVCNF", "PULSOA", false, TVR_ID_PULSE + 4, 1, kTalvor4, Bound::None, AT(Pulse) + 4 * sizeof(sTVR_PULSE), 0,
     offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse4), {}, false},
    {"$KVCNF", "PULSOB", false, TVR_ID_PULSE + 5, 1, kTalvor4, Bound::None, AT(Pulse) + 5 * sizeof(sTVR_PULSE), 0,
     offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse4), {}, false},
    {"$KVCNF", "IOIN_", true, TVR_ID_PULSE + 2, 2, kTalvor3, Bound::None, AT(Pulse) + 2 * sizeof(sTVR_PULSE),
     sizeof(sTVR_PULSE), offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse3), {}, false},
    {"$KVCNF", "IOOUT", true, TVR_ID_PULSE + 4, 2, kTalvor3, Bound::None, AT(Pulse) + 4 * sizeof(sTVR_PULSE),
     sizeof(sTVR_PULSE), offsetof(sTVR_PULSE, Valid), LAYOUT(kPulse3), {}, false},
    {"$KVCNF", "ETHIP", false, TVR_ID_ETHIP, 1, kBoth, Bound::None, 0, 0, AT(EthBootValid), LAYOUT(kEthBoot), {},
     false},
    {"$KVMAN", nullptr, false, TVR_ID_MANUAL, 1, kBoth, Bound::None, 0, 0, AT(ManualValid), LAYOUT(kManual), {},
     false},
    {"$KVCNF", "ANOUT", true, TVR_ID_ANOUT, 4, kTalvor3, Bound::AnalogOutput, AT(AnalogOutput),
     sizeof(sTVR_ANALOG_OUTPUT), offsetof(sTVR_ANALOG_OUTPUT, Valid), LAYOUT(kAnalog), {}, false},
};

// Brace list for the fixed position arrays; unlisted positions are zero, and the count after each
// list says how many are meaningful.
#define FIELDS(...) {__VA_ARGS__}
// Each row gives id, list name, text group and models, then the field positions and their count
// for Talvor4 and for Talvor3. RSIN_A, for one, reads position 0 on Talvor4 but positions 0 and 2
// on Talvor3.
const TextGroup kTexts[] = {
    {TVR_ID_SERNUM, "SERNUM", TVR_TXT_SERNUM, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_LOADER, "LOADER", TVR_TXT_LOADER, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_VERSIO, "VERSIO", TVR_TXT_VERSIO, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_LOADCI, "LOADCI", TVR_TXT_LOADCI, kTalvor4, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_VERSCI, "VERSCI", TVR_TXT_VERSCI, kTalvor4, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_RSCM, "RSCM_A", TVR_TXT_RSCM, kBoth, FIELDS(0, 1, 2, 3), 4, FIELDS(0, 1, 2), 3},
    {TVR_ID_TXT_RSIN, "RSIN_A", TVR_TXT_RSIN, kBoth, FIELDS(0), 1, FIELDS(0, 2), 2},
    {TVR_ID_TXT_RSOUT, "RSOUTA", TVR_TXT_RSOUT, kBoth, FIELDS(0, 1, 3), 3, FIELDS(0, 1, 3), 3},
    {TVR_ID_TXT_IOIN, "IOIN_A", TVR_TXT_IOIN, kBoth, FIELDS(1), 1, FIELDS(1), 1},
    {TVR_ID_TXT_IOOUT, "IOOUTA", TVR_TXT_IOOUT, kBoth, FIELDS(1), 1, FIELDS(1), 1},
    {TVR_ID_TXT_PPSIN, "PPSIN_", TVR_TXT_PPSIN, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_SYNCIN, "SYNCIN", TVR_TXT_SYNCIN, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_PULSIA, "PULSIA", TVR_TXT_PULSIA, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_PULSIB, "PULSIB", TVR_TXT_PULSIB, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_ELCFI, "ELCFIA", TVR_TXT_ELCFI, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_ELCFO, "ELCFOA", TVR_TXT_ELCFO, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_EDIRI, "EDIRIA", TVR_TXT_EDIRI, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_EDIRO, "EDIROA", TVR_TXT_EDIRO, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_UTCINT, "UTCINT", TVR_TXT_UTCINT, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_ANOUT, "ANOUTA", TVR_TXT_ANOUT, kTalvor3, FIELDS(1, 2), 2, FIELDS(1, 2), 2},
    {TVR_ID_TXT_PULSOA, "PULSOA", TVR_TXT_PULSOA, kBoth, FIELDS(0), 1, FIELDS(0), 1},
    {TVR_ID_TXT_PULSOB, "PULSOB", TVR_TXT_PULSOB, kBoth, FIELDS(0), 1, FIELDS(0), 1},
};

// Matches a name against a row's base. Unlettered, the whole text must equal the base and the
// index is 0. Lettered, the text must be the base plus one letter from A up to the row's count,
// and that letter gives the index.
bool equal_prefix_letter(std::string_view text, std::string_view base, bool lettered, int count, int* index)
{
    if (!lettered) {
        *index = 0;
        return text == base;
    }
    // Exactly one character after the base: with base "RSCM_", "RSCM_C" passes but "RSCM_" and
    // "RSCM_CD" do not.
    if (text.size() != base.size() + 1 || text.substr(0, base.size()) != base)
        return false;
    // With count 5, 'C' gives 2. 'F' gives 5, and a lower-case or non-letter character falls
    // outside 0 to 4, so each of these is refused.
    const int letter = text.back() - 'A';
    if (letter < 0 || letter >= count)
        return false;
    *index = letter;
    return true;
}

}  // namespace

// Every system type other than TVR_MODEL_TALVOR3 is taken as Talvor4.
uint8_t model_mask(uint16_t system_type)
{
    return system_type == TVR_MODEL_TALVOR3 ? kTalvor3 : kTalvor4;
}

// A row serves the ids first_id to first_id + count - 1 when its models include the system's; the
// first such row wins, and no item index is returned.
const SettingsGroup* settings_group_for_id(int id, uint16_t system_type)
{
    const uint8_t mask = model_mask(system_type);
    for (const SettingsGroup& group : kSettings) {
        if ((group.models & mask) && id >= group.first_id && id < group.first_id + group.count)
            return &group;
    }
    return nullptr;
}

// Rows with an identifier need the sentence address to equal theirs, such as "$KVCNF", and field 0
// to be the identifier with its letter. The other rows compare the address itself, so "$KVLVB"
// gives the $KVLV row with index 1, while "$KVBIA" must match exactly.
const SettingsGroup* settings_group_for_sentence(const helm::portlink::SentenceFields& fields, uint16_t system_type, int* index)
{
    const uint8_t mask = model_mask(system_type);
    for (const SettingsGroup& group : kSettings) {
        if (!(group.models & mask))
            continue;
        if (group.ident != nullptr) {
            if (fields.address() == group.address &&
                equal_prefix_letter(fields[0], group.ident, group.lettered, group.count, index))
                return &group;
        } else if (equal_prefix_letter(fields.address(), group.address, group.lettered, group.count, index)) {
            return &group;
        }
    }
    return nullptr;
}

std::size_t settings_group_count()
{
    return std::size(kSettings);
}

// No bounds check: i must be below settings_group_count().
const SettingsGroup& settings_group(std::size_t i)
{
    return kSettings[i];
}

// Matches on id alone; the row's models are not consulted.
const TextGroup* text_group_for_id(int id)
{
    for (const TextGroup& group : kTexts) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

// Exact, case-sensitive comparison with the list name, such as "RSCM_A".
const TextGroup* text_group_for_name(std::string_view name)
{
    for (const TextGroup& group : kTexts) {
        if (name == group.name)
            return &group;
    }
    return nullptr;
}

// Talvor3 gets fields3 and count3; any other system type gets the Talvor4 lists.
const uint8_t* text_group_fields(const TextGroup& group, uint16_t system_type, uint8_t* count)
{
    if (system_type == TVR_MODEL_TALVOR3) {
        *count = group.count3;
        return group.fields3;
    }
    *count = group.count4;
    return group.fields4;
}

std::string item_name(const SettingsGroup& group, int index)
{
    // address + 1 skips the leading '$' of the address.
    std::string name = group.ident != nullptr ? group.ident : group.address + 1;
    // The letter is 'A' + index, so index 2 gives 'C'.
    if (group.lettered)
        name.push_back(static_cast<char>('A' + index));
    return name;
}

// For identifier rows the head is the shared address, a comma and the item name; otherwise the
// address keeps its '$' and takes the letter when lettered.
std::string item_head(const SettingsGroup& group, int index)
{
    if (group.ident != nullptr)
        return std::string(group.address) + "," + item_name(group, index);
    std::string head = group.address;
    if (group.lettered)
        head.push_back(static_cast<char>('A' + index));
    return head;
}

}  // namespace helm::sensorlink::tvr
