/*
 * The input/output panel. A category combo and a tab strip pick a serial port or a pulse line, and
 * P_ChoosePages shows the pages of that pick for the sensor's model. One set of groups serves
 * every port: their fields reach the settings through lambdas that index by the current tab, and
 * retarget_groups renumbers their send and answer ids for that tab and, on a Talvor3, moves the
 * line and input groups onto its own two pages. P_FillLists fills the lists from the sensor's
 * texts. Leaving a tab or a category with shown edits first offers to send them, else drops them.
 * A user-defined output protocol is read from a file picked in the Library folder.
 */
#include "helm/app/C_Q_DlgIOSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "field_groups.h"
#include "helm/afx/CFileDialog.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/kernel/station_path.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CStringLang.h"

using helm::app::Field;
using helm::app::list_field;
using helm::app::kept_field;
using helm::app::number_field;
using helm::app::time_out_field;

namespace {

// The first set command of each per-port group (the port's index is added).
constexpr int line_id = 1551, input_id = 1556, output_id = 1561, device_in_id = 1574, device_out_id = 1579,
              channel_in_id = 1584, channel_out_id = 1589, pulse_id = 1595;
constexpr int user_protocol = 2;  // the output protocol defined by a file of the library

CString text(UINT id)
{
    CStringLang s;
    s.LoadString(id);
    return s;
}

bool is_list_answer(int id)
{
    // The answers after which the lists are filled again (P_OnTextAnswer): ids 1534 to 1546 and
    // 1548 to 1550; 1547 is not among them.
    return (id >= 1534 && id <= 1546) || (id >= 1548 && id <= 1550);
}

}  // namespace

C_Q_DlgIOSettings::C_Q_DlgIOSettings(CWnd* parent)
    : C_Q_DlgEditPanel(IDD_IO_SETTINGS, parent, "IOSettings", IDS_CAPTION_IO, 15010),
      m_line(this), m_input(this), m_output(this), m_deviceIn(this), m_deviceOut(this), m_channelIn(this),
      m_channelOut(this), m_pps(this), m_synchro1(this), m_synchro2(this), m_log(this), m_pulseA(this),
      m_pulseB(this), m_hard(this), m_input3(this)
{
    // The pages are added in the order of the slot indexes that P_SetPageActions, the groups and
    // P_ChoosePages name (line, input_protocol, ... hard_page, talvor3_input_page).
    P_AddPage(&m_line, IDD_RUB_RS_GENERAL, false);
    P_AddPage(&m_input, IDD_RUB_RS_PRO_IN, false);
    P_AddPage(&m_output, IDD_RUB_RS_PRO_OUT_TALVOR, false);
    P_AddPage(&m_deviceIn, IDD_RUB_DEVICE, false);
    P_AddPage(&m_deviceOut, IDD_RUB_DEVICE, false);
    P_AddPage(&m_channelIn, IDD_RUB_ETHERNET, false);
    P_AddPage(&m_channelOut, IDD_RUB_ETHERNET, false);
    P_AddPage(&m_pps, IDD_RUB_PPS_IN, false);
    P_AddPage(&m_synchro1, IDD_RUB_SYNCHRO_IN, false);
    P_AddPage(&m_synchro2, IDD_RUB_SYNCHRO_IN, false);
    P_AddPage(&m_log, IDD_RUB_PULSE, false);
    P_AddPage(&m_pulseA, IDD_RUB_PULSE, false);
    P_AddPage(&m_pulseB, IDD_RUB_PULSE, false);
    // The Talvor3's pages fold as the pages they stand in for.
    P_AddPage(&m_hard, IDD_RUB_DSP2_RS_HARD, false, line);
    P_AddPage(&m_input3, IDD_RUB_DSP2_RS_INPUT, false, input_protocol);
    P_SetPageActions(line, {[this] { m_line.F_InitDialog(); }, [this](bool on) { m_line.F_EnableDialog(on); }});
    P_SetPageActions(input_protocol,
                     {[this] { m_input.F_InitDialog(); }, [this](bool on) { m_input.F_EnableDialog(on); }});
    P_SetPageActions(output_protocol,
                     {[this] { m_output.F_InitDialog(); }, [this](bool on) { m_output.F_EnableDialog(on); }});
    for (auto [index, page] : {std::pair{input_device, &m_deviceIn}, std::pair{output_device, &m_deviceOut}})
        P_SetPageActions(index, {[page] { page->F_InitDialog(); }, [page](bool on) { page->F_EnableDialog(on); }});
    for (auto [index, page] : {std::pair{input_channel, &m_channelIn}, std::pair{output_channel, &m_channelOut}})
        P_SetPageActions(index, {[page] { page->F_InitDialog(); }, [page](bool on) { page->F_EnableDialog(on); }});
    for (auto [index, page] : {std::pair<int, C_Q_RubProtocolPage*>{pps, &m_pps},
                               std::pair<int, C_Q_RubProtocolPage*>{synchro1, &m_synchro1},
                               std::pair<int, C_Q_RubProtocolPage*>{synchro2, &m_synchro2}})
        P_SetPageActions(index, {[page] { page->F_InitDialog(); }, [page](bool on) { page->F_EnableDialog(on); }});
    for (auto [index, page] : {std::pair{log_pulse, &m_log}, std::pair{pulse_a, &m_pulseA}, std::pair{pulse_b, &m_pulseB}})
        P_SetPageActions(index, {[page] { page->F_InitDialog(); }, [page](bool on) { page->F_EnableDialog(on); }});
    P_SetPageActions(hard_page, {[this] { m_hard.F_InitDialog(); }, [this](bool on) { m_hard.F_EnableDialog(on); }});
    P_SetPageActions(talvor3_input_page,
                     {[this] { m_input3.F_InitDialog(); }, [this](bool on) { m_input3.F_EnableDialog(on); }});

    // Each field gets a getter that looks up the text list at each use, not a copy, so
    // later-received texts are seen; without a link it returns an empty list.
    auto texts = [this](E_TVR_TEXT_GROUP group, int list) {
        return [this, group, list]() -> const sTVR_TEXT_LIST& {
            static const sTVR_TEXT_LIST none{};
            C_Q_TvrCtrlCmd* commands = F_Commands();
            return commands ? commands->F_GetAllTvrText()->Group[group].List[list] : none;
        };
    };
    // The port of the current tab, clamped: with TVR_MAX_RS_PORT at 4, tab 5 would reach
    // RsPort[3], never past the array.
    auto port = [this](sTVR_SETTINGS& s) -> sTVR_RS_PORT& { return s.RsPort[std::min(m_tab, TVR_MAX_RS_PORT - 1)]; };
    // Builds one group on `page` with the codes that trigger it and its validity test; its fields
    // are given as a function, so their choice can depend on is_talvor3(), and set_fields derives
    // the group's functions from them.
    auto add = [this](size_t page, std::vector<WPARAM> codes, std::function<bool(const sTVR_SETTINGS&)> valid,
                      std::function<std::vector<Field>()> fields) {
        Group g;
        g.page = page;
        g.codes = std::move(codes);
        g.valid = std::move(valid);
        helm::app::set_fields(g, std::move(fields));
        P_AddGroup(std::move(g));
    };
    const int last = TVR_MAX_RS_PORT - 1;
    // The clamped tab, for the validity tests, which take const settings and so do not use port.
    auto at = [this, last]() { return std::min(m_tab, last); };

    // Group 0: the port's line. A Talvor3 has its parity and stop bits on
    // its hard page and its baud rate on its input page.
    add(line, {0}, [at](const sTVR_SETTINGS& s) { return s.RsPort[at()].RsCmValid != 0; }, [=, this] {
        // References into the port's settings: the same three values are shown by different pages
        // on a Talvor3 and on other models.
        auto baud = [port](sTVR_SETTINGS& s) -> int32_t& { return port(s).Baudrate; };
        auto parity = [port](sTVR_SETTINGS& s) -> int32_t& { return port(s).Parity; };
        auto stop = [port](sTVR_SETTINGS& s) -> int32_t& { return port(s).StopBits; };
        if (is_talvor3())
            return std::vector<Field>{
                list_field(baud, texts(TVR_TXT_RSCM, 0), [this](int i) { return m_input3.F_SetCurSelListBaudRate(i); },
                           [this] { return m_input3.F_GetCurSelListBaudRate(); }),
                list_field(parity, texts(TVR_TXT_RSCM, 1), [this](int i) { return m_hard.F_SetCurSelListParity(i); },
                           [this] { return m_hard.F_GetCurSelListParity(); }),
                list_field(stop, texts(TVR_TXT_RSCM, 2), [this](int i) { return m_hard.F_SetCurSelListBitStop(i); },
                           [this] { return m_hard.F_GetCurSelListBitStop(); }),
            };
        return std::vector<Field>{
            list_field(baud, texts(TVR_TXT_RSCM, 0), [this](int i) { return m_line.F_SetCurSelListBaudrate(i); },
                       [this] { return m_line.F_GetCurSelListBaudrate(); }),
            list_field(parity, texts(TVR_TXT_RSCM, 1), [this](int i) { return m_line.F_SetCurSelListParity(i); },
                       [this] { return m_line.F_GetCurSelListParity(); }),
            list_field(stop, texts(TVR_TXT_RSCM, 2), [this](int i) { return m_line.F_SetCurSelListBitStop(i); },
                       [this] { return m_line.F_GetCurSelListBitStop(); }),
            list_field([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).RsLevel; }, texts(TVR_TXT_RSCM, 3),
                       [this](int i) { return m_line.F_SetCurSelListRsLevel(i); },
                       [this] { return m_line.F_GetCurSelListRsLevel(); }),
        };
    });
    // Group 1: the input protocol and its time-out (and on a Talvor3 the
    // input's mode, which no page shows: it goes back as the sensor has it).
    add(input_protocol, {0}, [at](const sTVR_SETTINGS& s) { return s.RsPort[at()].RsInValid != 0; }, [=, this] {
        // Both pages are C_Q_RubTimeOutPage, so the protocol and time-out fields are written once
        // for either model.
        C_Q_RubTimeOutPage* page = is_talvor3() ? static_cast<C_Q_RubTimeOutPage*>(&m_input3) : &m_input;
        std::vector<Field> fields{
            list_field([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).InProtocol; }, texts(TVR_TXT_RSIN, 0),
                       [page](int i) { return page->F_SetCurSelListProtocol(i); },
                       [page] { return page->F_GetCurSelListProtocol(); }),
            time_out_field([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).InTimeOut; }, page),
        };
        // The mode has no control; as a kept field it is carried with the group so the set command
        // sends it unchanged.
        if (is_talvor3())
            fields.push_back(kept_field<int32_t>([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).InMode; }));
        return fields;
    });
    // Group 2: the output protocol page.
    add(output_protocol,
        {C_Q_RubRsProOutSettingsTalvor::lever_arm_code, C_Q_RubRsProOutSettingsTalvor::rate_code,
         C_Q_RubRsProOutSettingsTalvor::protocol_code, C_Q_RubRsProOutSettingsTalvor::heave_filter_code,
         C_Q_RubRsProOutSettingsTalvor::zda_code},
        [at](const sTVR_SETTINGS& s) { return s.RsPort[at()].RsOutValid != 0; }, [=, this] {
            // The rate list holds entries by milliseconds, so the rate is a number field rather
            // than a list index.
            return std::vector<Field>{
                list_field([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).OutProtocol; },
                           texts(TVR_TXT_RSOUT, 0), [this](int i) { return m_output.F_SetCurSelListProtocol(i); },
                           [this] { return m_output.F_GetCurSelListProtocol(); }),
                list_field([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).LeverArm; }, texts(TVR_TXT_RSOUT, 1),
                           [this](int i) { return m_output.F_SetCurSelListLeverArm(i); },
                           [this] { return m_output.F_GetCurSelListLeverArm(); }),
                number_field<int32_t>([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).OutRate; },
                                      [this](double ms) { m_output.F_SetRate(int(ms)); },
                                      [this](double* ms) {
                                          // -1 means no entry is chosen: the getter then returns
                                          // false and supplies no value.
                                          const int v = m_output.F_GetRate();
                                          if (v < 0)
                                              return false;
                                          *ms = v;
                                          return true;
                                      }),
                list_field([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).HeaveFilter; },
                           texts(TVR_TXT_RSOUT, 2), [this](int i) { return m_output.F_SetCurSelListHeaveFilter(i); },
                           [this] { return m_output.F_GetCurSelListHeaveFilter(); }),
                number_field<int32_t>([port](sTVR_SETTINGS& s) -> int32_t& { return port(s).Zda; },
                                      [this](double v) { m_output.F_SetZda(int(v)); },
                                      [this](double* v) {
                                          // A negative state means the box could not be read: no
                                          // value is supplied.
                                          const int z = m_output.F_GetZda();
                                          if (z < 0)
                                              return false;
                                          *v = z;
                                          return true;
                                      }),
            };
        });
    // The user-defined protocol travels with its group: its texts are
    // copied and compared beside the fields, and read from the file the
    // operator picked while the chosen protocol is the user's.
    {
        // Group 2 was the last one added, so back() is the output-protocol group; its generated
        // functions are kept and wrapped.
        Group& out = m_groups.back();
        auto copy = out.copy;
        auto same = out.same;
        auto show = out.show;
        auto read = out.read;
        // Both arrays are copied whole, terminator or not.
        out.copy = [copy, port](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) {
            copy(to, from);
            // port takes non-const settings; from is only read here.
            std::memcpy(port(to).UserProtocolName, port(const_cast<sTVR_SETTINGS&>(from)).UserProtocolName,
                        sizeof port(to).UserProtocolName);
            std::memcpy(port(to).UserProtocol, port(const_cast<sTVR_SETTINGS&>(from)).UserProtocol,
                        sizeof port(to).UserProtocol);
        };
        out.same = [same, port](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
            sTVR_RS_PORT& pa = port(const_cast<sTVR_SETTINGS&>(a));
            sTVR_RS_PORT& pb = port(const_cast<sTVR_SETTINGS&>(b));
            // Bounded by the array sizes, so texts that fill their arrays without a terminator are
            // still compared.
            return same(a, b) &&
                   std::strncmp(pa.UserProtocolName, pb.UserProtocolName, sizeof pa.UserProtocolName) == 0 &&
                   std::strncmp(pa.UserProtocol, pb.UserProtocol, sizeof pa.UserProtocol) == 0;
        };
        out.show = [show, port, this](const sTVR_SETTINGS& s) {
            show(s);
            // Showing the sensor's values forgets an earlier pick, so read keeps the sensor's
            // texts until a new file is chosen.
            m_userPicked = false;
            const sTVR_RS_PORT& p = port(const_cast<sTVR_SETTINGS&>(s));
            // strnlen bounds the name by its array, which may lack a terminator.
            m_output.F_SetFileName(
                std::string(p.UserProtocolName, strnlen(p.UserProtocolName, sizeof p.UserProtocolName)).c_str());
        };
        out.read = [read, port, this](sTVR_SETTINGS& s) {
            read(s);
            sTVR_RS_PORT& p = port(s);
            // Any protocol but the user's empties both texts. With the user's protocol and no new
            // pick, the texts stay as copy brought them from the sensor.
            if (m_output.F_GetCurSelListProtocol() != user_protocol) {
                p.UserProtocolName[0] = '\0';
                p.UserProtocol[0] = '\0';
            } else if (m_userPicked) {
                // Cut to what the settings hold.
                std::snprintf(p.UserProtocolName, sizeof p.UserProtocolName, "%s", m_userName.c_str());
                std::snprintf(p.UserProtocol, sizeof p.UserProtocol, "%s", m_userDefinition.c_str());
            }
        };
    }
    // Groups 3 and 4: the devices on the port's input and output.
    for (auto [index, page, list, in] : {std::tuple{input_device, &m_deviceIn, TVR_TXT_EDIRI, true},
                                         std::tuple{output_device, &m_deviceOut, TVR_TXT_EDIRO, false}}) {
        // Groups 3 and 4 differ only by the array they reach: the input or output device of the
        // current port.
        auto device = [this, in](sTVR_SETTINGS& s) -> sTVR_DEVICE& {
            const int p = std::min(m_tab, TVR_MAX_RS_PORT - 1);
            return in ? s.DeviceIn[p] : s.DeviceOut[p];
        };
        C_Q_RubDeviceSettings* pg = page;
        // Each device group holds one list field: the device of the port's input or output.
        add(size_t(index), {0}, [device](const sTVR_SETTINGS& s) { return device(const_cast<sTVR_SETTINGS&>(s)).Valid != 0; },
            [=] {
                return std::vector<Field>{list_field([device](sTVR_SETTINGS& s) -> int32_t& { return device(s).Device; },
                                                     texts(list, 0), [pg](int i) { return pg->F_SetCurSelListDevice(i); },
                                                     [pg] { return pg->F_GetCurSelListDevice(); })};
            });
    }
    // Groups 5 and 6: the Ethernet channels of the port's input and output.
    for (auto [index, page, list, in] : {std::tuple{input_channel, &m_channelIn, TVR_TXT_ELCFI, true},
                                         std::tuple{output_channel, &m_channelOut, TVR_TXT_ELCFO, false}}) {
        // Groups 5 and 6 differ only by the array they reach: the input or output channel of the
        // current port.
        auto channel = [this, in](sTVR_SETTINGS& s) -> sTVR_ETHERNET_CHANNEL& {
            const int p = std::min(m_tab, TVR_MAX_RS_PORT - 1);
            return in ? s.EthernetIn[p] : s.EthernetOut[p];
        };
        C_Q_RubEthernetSettings* pg = page;
        add(size_t(index), {0}, [channel](const sTVR_SETTINGS& s) { return channel(const_cast<sTVR_SETTINGS&>(s)).Valid != 0; },
            [=] {
                std::vector<Field> fields{
                    list_field([channel](sTVR_SETTINGS& s) -> int32_t& { return channel(s).Transport; }, texts(list, 0),
                               [pg](int i) { return pg->F_SetCurSelListTransport(i); },
                               [pg] { return pg->F_GetCurSelListTransport(); }),
                    number_field<int32_t>([channel](sTVR_SETTINGS& s) -> int32_t& { return channel(s).IpPort; },
                                          [pg](double v) { pg->F_SetPort(int(v)); },
                                          [pg](double* v) {
                                              // A negative port means the page has no valid
                                              // number: no value is supplied.
                                              const int port = pg->F_GetPort();
                                              if (port < 0)
                                                  return false;
                                              *v = port;
                                              return true;
                                          }),
                };
                // The address, byte by byte.
                for (int b = 0; b < 4; ++b) {
                    // One field per address byte so each is copied and compared; their setters do
                    // nothing, since the wrapper below shows the address whole. Each getter reads
                    // all four bytes and returns false when the page cannot give them.
                    fields.push_back(number_field<uint8_t>(
                        [channel, b](sTVR_SETTINGS& s) -> uint8_t& { return channel(s).IpAddress[b]; },
                        [](double) {}, [pg, b](double* v) {
                            BYTE a[4];
                            if (pg->F_GetIPAdresse(a[0], a[1], a[2], a[3]) != 0)
                                return false;
                            *v = a[b];
                            return true;
                        }));
                }
                return fields;
            });
        // The address is shown whole, once the other fields are.
        Group& g = m_groups.back();
        // The wrapped show runs after the generated one, so the address lands once the transport
        // and port are set.
        auto show = g.show;
        g.show = [show, channel, pg](const sTVR_SETTINGS& s) {
            show(s);
            const sTVR_ETHERNET_CHANNEL& c = channel(const_cast<sTVR_SETTINGS&>(s));
            pg->F_SetIPAdresse(c.IpAddress[0], c.IpAddress[1], c.IpAddress[2], c.IpAddress[3]);
        };
    }
    // Groups 7 to 12: the sensor-wide pulse inputs and outputs.
    const std::pair<C_Q_RubProtocolPage*, E_TVR_TEXT_GROUP> pulses[] = {
        {&m_pps, TVR_TXT_PPSIN},   {&m_synchro1, TVR_TXT_SYNCIN}, {&m_synchro2, TVR_TXT_PULSIA},
        {&m_log, TVR_TXT_PULSIB},  {&m_pulseA, TVR_TXT_PULSOA},   {&m_pulseB, TVR_TXT_PULSOB},
    };
    // Slot n indexes both s.Pulse[n] and the page at pps + n. Slots 3 to 5 (m_log, m_pulseA,
    // m_pulseB) are pulse pages with a parameter, so they also take code 1 and a float field;
    // slots 0 to 2 have only the protocol.
    for (int slot = 0; slot < 6; ++slot) {
        C_Q_RubProtocolPage* pg = pulses[slot].first;
        const E_TVR_TEXT_GROUP list = pulses[slot].second;
        // Only slots 3 to 5 hold pulse pages, so the cast is taken only for them.
        C_Q_RubPulseSettings* withParameter = slot >= 3 ? static_cast<C_Q_RubPulseSettings*>(pg) : nullptr;
        add(size_t(pps + slot), withParameter ? std::vector<WPARAM>{0, 1} : std::vector<WPARAM>{0},
            [slot](const sTVR_SETTINGS& s) { return s.Pulse[slot].Valid != 0; }, [=] {
                std::vector<Field> fields{list_field([slot](sTVR_SETTINGS& s) -> int32_t& { return s.Pulse[slot].Protocol; },
                                                     texts(list, 0), [pg](int i) { return pg->F_SetCurSelListProtocol(i); },
                                                     [pg] { return pg->F_GetCurSelListProtocol(); })};
                if (withParameter)
                    fields.push_back(number_field<float>(
                        [slot](sTVR_SETTINGS& s) -> float& { return s.Pulse[slot].Parameter; },
                        [withParameter](double v) { withParameter->F_SetParam(float(v)); },
                        [withParameter](double* v) {
                            float f = 0;
                            if (withParameter->F_GetParam(&f) != 0)
                                return false;
                            *v = f;
                            return true;
                        }));
                return fields;
            });
    }
    // Gives every group its ids for the first tab, and the page and codes of the sensor's model.
    retarget_groups();
}

void C_Q_DlgIOSettings::F_SetFolder(const char* programDirectory)
{
    // A null directory gives the relative "\Library\".
    m_library = std::string(programDirectory ? programDirectory : "") + "\\Library\\";
}

bool C_Q_DlgIOSettings::is_output_tab() const
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    // The output ports come first: with 2 output ports, tabs 0 and 1 are outputs and tab 2 onwards
    // are inputs.
    return commands && m_tab < commands->F_GetTvrNbRsOutPort();
}

void C_Q_DlgIOSettings::retarget_groups()
{
    const int ids[group_count] = {line_id,         input_id,         output_id,   device_in_id, device_out_id,
                                  channel_in_id,   channel_out_id,   pulse_id,    pulse_id + 1, pulse_id + 2,
                                  pulse_id + 3,    pulse_id + 4,     pulse_id + 5};
    for (int g = 0; g < group_count; ++g) {
        // The per-port groups (those before pps) add the tab: on tab 2 the line group sends 1553
        // and the output group 1563. The pulse groups keep 1595 to 1600 whatever the tab.
        const int id = g < pps ? ids[g] + m_tab : ids[g];
        m_groups[size_t(g)].sendId = id;
        m_groups[size_t(g)].answerIds = {id};
    }
    // A Talvor3's line is its hard page and the baud rate of its input page.
    Group& lineGroup = m_groups[line];
    Group& inputGroup = m_groups[input_protocol];
    // On a Talvor3 the line group lives on the hard page (codes 0 and 1) and also reacts to code 1
    // from the Talvor3 input page, which shows the baud rate; the input group takes that page's
    // codes 0 and 2.
    if (is_talvor3()) {
        lineGroup.page = hard_page;
        lineGroup.codes = {0, 1};
        lineGroup.otherCodes = {{size_t(talvor3_input_page), 1}};
        inputGroup.page = talvor3_input_page;
        inputGroup.codes = {0, 2};
    } else {
        lineGroup.page = line;
        lineGroup.codes = {0};
        lineGroup.otherCodes.clear();
        inputGroup.page = input_protocol;
        inputGroup.codes = {0};
    }
}

void C_Q_DlgIOSettings::P_ChoosePages()
{
    // Every slot starts hidden; only the branch matching the model, category and tab shows any.
    for (Slot& slot : m_slots)
        slot.shown = false;
    C_Q_TvrCtrlCmd* commands = F_Commands();
    const int ports = commands ? commands->F_GetTvrNbRsPort() : 0;
    auto show = [this](int g) { m_slots[size_t(g)].shown = true; };
    if (is_talvor3()) {
        // Its analog outputs and pulses have no page here.
        if (m_category == serial_category && m_tab < ports) {
            show(hard_page);
            show(talvor3_input_page);
        }
    } else if (F_SensorType() != TVR_MODEL_TALVOR4 && F_SensorType() != 0) {
        // A model this panel does not know: no categories, no pages.
    } else if (m_category == serial_category && m_tab < ports) {
        show(line);
        if (is_output_tab()) {
            show(output_protocol);
            show(output_device);
            show(output_channel);
        } else {
            show(input_protocol);
            show(input_device);
            show(input_channel);
        }
    } else if (m_category == pulse_in_category && m_tab < 4) {
        // Pulse-in tabs 0 to 3 map to the pages from pps, pulse-out tabs 0 and 1 to the pages from
        // pulse_a.
        show(pps + m_tab);
    } else if (m_category == pulse_out_category && m_tab < 2) {
        show(pulse_a + m_tab);
    }
}

void C_Q_DlgIOSettings::P_FillLists()
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    if (!commands)
        return;
    sTVR_TEXT* t = commands->F_GetAllTvrText();
    // A list the sensor has not marked valid is left as it is.
    auto fill = [t](E_TVR_TEXT_GROUP group, int list, auto&& into) {
        sTVR_TEXT_LIST& l = t->Group[group].List[list];
        if (l.Valid)
            into(&l.Text, unsigned(l.NbText));
    };
    // Only the lists of the current category's pages are filled.
    if (is_talvor3()) {
        if (m_category == serial_category) {
            fill(TVR_TXT_RSCM, 0, [this](C_Q_ListTable* x, unsigned n) { m_input3.F_InitListBaudRate(x, n); });
            fill(TVR_TXT_RSCM, 1, [this](C_Q_ListTable* x, unsigned n) { m_hard.F_InitListParity(x, n); });
            fill(TVR_TXT_RSCM, 2, [this](C_Q_ListTable* x, unsigned n) { m_hard.F_InitListBitStop(x, n); });
            fill(TVR_TXT_RSIN, 0, [this](C_Q_ListTable* x, unsigned n) { m_input3.F_InitListProtocol(x, n); });
            m_input3.F_InitListTimeOut();
        }
    } else if (m_category == serial_category) {
        fill(TVR_TXT_RSCM, 0, [this](C_Q_ListTable* x, unsigned n) { m_line.F_InitListBaudrate(x, n); });
        fill(TVR_TXT_RSCM, 1, [this](C_Q_ListTable* x, unsigned n) { m_line.F_InitListParity(x, n); });
        fill(TVR_TXT_RSCM, 2, [this](C_Q_ListTable* x, unsigned n) { m_line.F_InitListBitStop(x, n); });
        fill(TVR_TXT_RSCM, 3, [this](C_Q_ListTable* x, unsigned n) { m_line.F_InitListRsLevel(x, n); });
        fill(TVR_TXT_RSIN, 0, [this](C_Q_ListTable* x, unsigned n) { m_input.F_InitListProtocol(x, n); });
        // The time-out list takes no sensor text.
        m_input.F_InitListTimeOut();
        fill(TVR_TXT_RSOUT, 0, [this](C_Q_ListTable* x, unsigned n) { m_output.F_InitListProtocol(x, n); });
        fill(TVR_TXT_RSOUT, 1, [this](C_Q_ListTable* x, unsigned n) { m_output.F_InitListLeverArm(x, n); });
        fill(TVR_TXT_RSOUT, 2, [this](C_Q_ListTable* x, unsigned n) { m_output.F_InitListHeaveFilter(x, n); });
        fill(TVR_TXT_EDIRI, 0, [this](C_Q_ListTable* x, unsigned n) { m_deviceIn.F_InitListDevice(x, n); });
        fill(TVR_TXT_EDIRO, 0, [this](C_Q_ListTable* x, unsigned n) { m_deviceOut.F_InitListDevice(x, n); });
        fill(TVR_TXT_ELCFI, 0, [this](C_Q_ListTable* x, unsigned n) { m_channelIn.F_InitListTransport(x, n); });
        fill(TVR_TXT_ELCFO, 0, [this](C_Q_ListTable* x, unsigned n) { m_channelOut.F_InitListTransport(x, n); });
    } else if (m_category == pulse_in_category) {
        fill(TVR_TXT_PPSIN, 0, [this](C_Q_ListTable* x, unsigned n) { m_pps.F_InitListProtocol(x, n); });
        fill(TVR_TXT_SYNCIN, 0, [this](C_Q_ListTable* x, unsigned n) { m_synchro1.F_InitListProtocol(x, n); });
        fill(TVR_TXT_PULSIA, 0, [this](C_Q_ListTable* x, unsigned n) { m_synchro2.F_InitListProtocol(x, n); });
        fill(TVR_TXT_PULSIB, 0, [this](C_Q_ListTable* x, unsigned n) { m_log.F_InitListProtocol(x, n); });
    } else {
        fill(TVR_TXT_PULSOA, 0, [this](C_Q_ListTable* x, unsigned n) { m_pulseA.F_InitListProtocol(x, n); });
        fill(TVR_TXT_PULSOB, 0, [this](C_Q_ListTable* x, unsigned n) { m_pulseB.F_InitListProtocol(x, n); });
    }
}

BOOL C_Q_DlgIOSettings::OnInitDialog()
{
    // The controls are subclassed and built before the base OnInitDialog, whose P_Relayout
    // compares the shape with m_builtShape; build_tabs records it first, so the selection is not
    // reset on opening.
    m_tabs.SubclassDlgItem(IDC_IO_TAB, this);
    m_categories.SubclassDlgItem(IDC_IO_CATEGORY, this);
    build_categories();
    build_tabs();
    return C_Q_DlgEditPanel::OnInitDialog();
}

void C_Q_DlgIOSettings::build_categories()
{
    if (!m_categories.m_hWnd)
        return;
    m_categories.ResetContent();
    const unsigned type = F_SensorType();
    // A sensor not yet read (type 0) gets the Talvor4's categories; any other model gets none.
    if (type == TVR_MODEL_TALVOR4 || type == 0) {
        for (UINT id : {IDS_CATEGORY_SERIAL_ETHERNET, IDS_CATEGORY_PULSE_IN, IDS_CATEGORY_PULSE_OUT})
            m_categories.AddString(text(id));
    } else if (type == TVR_MODEL_TALVOR3) {
        for (UINT id : {IDS_CATEGORY_SERIAL, IDS_CATEGORY_ANALOG_OUT, IDS_CATEGORY_PULSE})
            m_categories.AddString(text(id));
    }
    m_categories.SetCurSel(m_category);
}

void C_Q_DlgIOSettings::build_tabs()
{
    if (!m_tabs.m_hWnd)
        return;
    m_tabs.DeleteAllItems();
    C_Q_TvrCtrlCmd* commands = F_Commands();
    std::vector<CString> names;
    // Tab names take a letter from 'A', at most 26 of them.
    auto lettered = [&names](UINT format, int count) {
        for (int i = 0; i < count && i < 26; ++i) {
            CString name;
            name.Format(text(format), 'A' + i);
            names.push_back(name);
        }
    };
    const unsigned type = F_SensorType();
    if (type == TVR_MODEL_TALVOR3) {
        // A Talvor3's tab counts are limited by the settings' arrays for ports and analog outputs.
        if (m_category == serial_category)
            lettered(IDS_TAB_PORT, std::min<int>(commands->F_GetTvrNbRsPort(), TVR_MAX_RS_PORT));
        else if (m_category == analog_category)
            lettered(IDS_TAB_OUTPUT, std::min<int>(commands->F_GetTvrNbAnalogicOutput(), TVR_MAX_ANALOG_OUTPUT));
        else if (m_category == pulse_category)
            lettered(IDS_TAB_PULSE, commands->F_GetTvrNbPulsePort());
    } else if (type != TVR_MODEL_TALVOR4 && type != 0) {
        // A model this panel does not know: no tabs.
    } else if (m_category == serial_category && commands) {
        const int outputs = commands->F_GetTvrNbRsOutPort();
        // Outputs and inputs are lettered separately: 4 ports with 2 outputs give Output A, Output
        // B, Input A, Input B.
        for (int p = 0; p < commands->F_GetTvrNbRsPort() && p < TVR_MAX_RS_PORT; ++p) {
            CString name;
            if (p < outputs)
                name.Format(text(IDS_TAB_OUTPUT), 'A' + p);
            else
                name.Format(text(IDS_TAB_INPUT), 'A' + (p - outputs));
            names.push_back(name);
        }
    } else if (m_category == pulse_in_category) {
        for (UINT id : {IDS_TAB_PPS, IDS_TAB_SYNCHRO1, IDS_TAB_SYNCHRO2, IDS_TAB_LOG})
            names.push_back(text(id));
    } else if (m_category == pulse_out_category) {
        lettered(IDS_TAB_PULSE, 2);
    }
    for (size_t i = 0; i < names.size(); ++i)
        m_tabs.InsertItem(int(i), names[i]);
    m_tabs.SetCurSel(m_tab);
    // The shape the categories and tabs were built for, which P_Relayout compares against.
    m_builtShape = F_Shape();
}

std::vector<int> C_Q_DlgIOSettings::F_Shape() const
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    if (!commands)
        return {};
    // The model and the counts that decide the categories and tabs; empty without a link.
    return {int(commands->F_GetTvrSystemType()), commands->F_GetTvrNbRsPort(), commands->F_GetTvrNbRsOutPort(),
            commands->F_GetTvrNbAnalogicOutput(), commands->F_GetTvrNbPulsePort()};
}

void C_Q_DlgIOSettings::P_Relayout()
{
    // The sensor named its model (or another sensor answered) since the
    // categories and tabs were built: they are those of the new one.
    if (m_hWnd && F_Shape() != m_builtShape) {
        // A new shape restarts at the first category and tab.
        m_category = 0;
        m_tab = 0;
        build_categories();
        build_tabs();
    }
    retarget_groups();
    C_Q_DlgEditPanel::P_Relayout();
}

bool C_Q_DlgIOSettings::may_leave()
{
    // Nothing to keep: no sensor type, a load running, or no shown edits.
    if (F_SensorType() == 0 || F_LoadInProcess() || !F_HasShownEdits())
        return true;
    // Yes sends the edits and refuses the switch; the caller then restores the selection.
    if (F_Ask(IDS_SAVE_CHANGES, IDS_CAPTION_IO, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        P_Send();
        return false;
    }
    // The changes of the tab left are dropped: its groups now name another port.
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].edited)
            P_DropEdit(g);
    return true;
}

void C_Q_DlgIOSettings::P_SelectCategory(int category)
{
    if (category == m_category)
        return;
    // The switch is refused: the combo goes back to the current category.
    if (!may_leave()) {
        m_categories.SetCurSel(m_category);
        return;
    }
    m_category = category;
    // A new category starts at its first tab; the groups are retargeted before the relayout.
    m_tab = 0;
    m_categories.SetCurSel(m_category);
    build_tabs();
    retarget_groups();
    P_Relayout();
}

void C_Q_DlgIOSettings::P_SelectTab(int tab)
{
    if (tab == m_tab)
        return;
    // The switch is refused: the tab strip goes back to the current tab.
    if (!may_leave()) {
        m_tabs.SetCurSel(m_tab);
        return;
    }
    m_tab = tab;
    m_tabs.SetCurSel(m_tab);
    // The groups name the new tab's port before the relayout shows its values.
    retarget_groups();
    P_Relayout();
}

BOOL C_Q_DlgIOSettings::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only a selection change of the port tabs is handled here.
    if (header && header->idFrom == IDC_IO_TAB && header->code == TCN_SELCHANGE) {
        P_SelectTab(m_tabs.GetCurSel());
        return TRUE;
    }
    return C_Q_DlgEditPanel::OnNotify(wParam, lParam, result);
}

BOOL C_Q_DlgIOSettings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only a selection change of the category combo is handled here.
    if (LOWORD(wParam) == IDC_IO_CATEGORY && HIWORD(wParam) == CBN_SELCHANGE) {
        P_SelectCategory(m_categories.GetCurSel());
        return TRUE;
    }
    return C_Q_DlgEditPanel::OnCommand(wParam, lParam);
}

void C_Q_DlgIOSettings::P_OnTextAnswer(int id)
{
    // Lists are refilled only while the window exists; the refresh then puts the current choices
    // back into them.
    if (is_list_answer(id) && m_hWnd) {
        P_FillLists();
        P_Refresh(0, false);
    }
}

void C_Q_DlgIOSettings::P_Reset()
{
    // Back to the first category and tab, with the groups retargeted before the base reset lays
    // the panel out.
    m_category = 0;
    m_tab = 0;
    retarget_groups();
    build_categories();
    build_tabs();
    C_Q_DlgEditPanel::P_Reset();
}

void C_Q_DlgIOSettings::P_OnValidate(C_Q_DialogRubrique* page, WPARAM code)
{
    // The file is picked before the base handler runs the group's read, which then sees
    // m_userPicked and the picked texts.
    if (page == &m_output && code == C_Q_RubRsProOutSettingsTalvor::protocol_code)
        on_output_protocol();
    C_Q_DlgEditPanel::P_OnValidate(page, code);
}

void C_Q_DlgIOSettings::on_output_protocol()
{
    // Leaving the user-defined protocol forgets the pick and empties the file name.
    if (m_output.F_GetCurSelListProtocol() != user_protocol) {
        m_userPicked = false;
        m_output.F_SetFileName("");
        return;
    }
    // The dialog opens in the Library folder set by F_SetFolder.
    CFileDialog dialog(TRUE, "txt", nullptr, OFN_HIDEREADONLY, "Protocol UDP Files(*.txt)|*.txt||", this);
    dialog.m_ofn.lpstrInitialDir = m_library.c_str();
    // A cancelled dialog changes nothing: an earlier pick and the shown name stay.
    if (dialog.DoModal() != IDOK)
        return;
    std::FILE* file = std::fopen(helm::kernel::native_path(std::string(dialog.GetPathName())).c_str(), "rb");
    // The file cannot be opened: the box shows the earlier pick, or else the sensor's name, and
    // m_userPicked is left unchanged.
    if (!file) {
        const sTVR_SETTINGS* read = F_Read();
        const sTVR_RS_PORT* p = read ? &read->RsPort[std::min(m_tab, TVR_MAX_RS_PORT - 1)] : nullptr;
        m_output.F_SetFileName(m_userPicked ? m_userName.c_str() : p ? p->UserProtocolName : "");
        ::MessageBox(m_hWnd, text(IDS_USER_PROTOCOL_CANNOT_OPEN), "Library User Define Protocol", MB_ICONHAND);
        return;
    }
    // The definition is the file's text up to its last "~" (bounded: the
    // settings hold far less than the first mebibyte read here).
    std::string content;
    char buffer[4096];
    size_t n = 0;
    // Reading stops once the text reaches 1 MiB, so at most 1 MiB plus 4095 bytes are kept.
    while (content.size() < (1u << 20) && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, n);
    std::fclose(file);
    const size_t tilde = content.rfind('~');
    // The definition runs up to and including the last "~"; a file without one gives an empty
    // definition.
    m_userDefinition = tilde == std::string::npos ? std::string() : content.substr(0, tilde + 1);
    m_userName = std::string(dialog.GetFileName());
    // From now on the output group's read writes these texts into the settings, cut to their
    // arrays.
    m_userPicked = true;
    m_output.F_SetFileName(m_userName.c_str());
}
