// The operator's day with the repeater, every piece real: the suite
// installed into a folder of its own, Helmsight and the Portserver it
// starts on a private X server, the simulated Talvor over TCP with its wire
// log. The operator's hands are xdotool's; what the test knows comes from
// the X screen (its windows and pixels, read against the same dialogs drawn
// here, and the main window against the display layer's own picture of
// it), the simulator's logs and the files on disk. A picture of the
// screen is kept after each step (e2e-screens/ beside the test).

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helm/app/HelmsightRes.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/display/testing/x_client.h"
#include "helm/sensorlink/C_Q_TvrCtrlCmd.h"
#include "helm/display/testing/xvfb.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/test/support.h"
#include "installed_suite.h"
#include "screen_reading.h"

namespace {

namespace fs = std::filesystem;
using helm::display::testing::XClient;
using helm::display::testing::Xvfb;
using helm::e2e::Program;

constexpr int sensor_tcp_port = 8110;  // where Helmsight reaches a sensor over Ethernet

// The shown top-level X window titled `title`, 0 when there is none.
unsigned long shown_window(XClient& x, const std::string& title)
{
    for (unsigned long w : x.top_windows())
        if (x.text_property(w, "_NET_WM_NAME") == title && x.geometry(w).viewable)
            return w;
    return 0;
}

// TCP connections established to the simulator's port (it serves one at a time).
int clients_of_port(int port)
{
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const std::string text = helm::test::read_file(table);
        size_t at = text.find('\n');
        while (at != std::string::npos && at + 1 < text.size()) {
            const size_t end = text.find('\n', at + 1);
            const std::string line = text.substr(at + 1, end - at - 1);
            at = end;
            unsigned local_port = 0, state = 0;
            char local[64], remote[64];
            if (std::sscanf(line.c_str(), " %*d: %63[0-9A-Fa-f]:%x %63s %x", local, &local_port, remote, &state) == 4 &&
                static_cast<int>(local_port) == port && state == 1)
                ++count;
        }
    }
    return count;
}

// A line of the simulator's logs (--wire-log, --sent-log): the
// simulator's clock when it was whole, and the line.
struct TimedLine {
    uint32_t ms = 0;
    std::string text;
};
std::vector<TimedLine> timed_lines(const std::string& log)
{
    std::vector<TimedLine> lines;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = log.substr(at, end + 1 - at);
        const size_t space = line.find(' ');
        TimedLine timed;
        timed.ms = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
        timed.text = space == std::string::npos ? line : line.substr(space + 1);
        lines.push_back(timed);
    }
    return lines;
}
// From a to b on the simulator's clock, in milliseconds.
int32_t ms_between(uint32_t a, uint32_t b) { return static_cast<int32_t>(b - a); }

class OperatorScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Before any process starts: they all live in that network.
        if (const std::string why = helm::test::enter_own_network(); !why.empty())
            std::printf("the scenario shares the machine's network (%s)\n", why.c_str());
        m_xvfb = std::make_unique<Xvfb>();
        if (!m_xvfb->started())
            GTEST_SKIP() << "no X server for the scenario: " << m_xvfb->failure();
        m_client = std::make_unique<XClient>(m_xvfb->name());
        ASSERT_TRUE(m_client->connected());
        ASSERT_TRUE(m_suite.install()) << m_suite.why();
        fs::create_directories(m_screens);
        // The display layer keeps the picture of each window it shows.
        m_env = {{"DISPLAY", m_xvfb->name()},
                 {"HELM_HEADLESS", ""},
                 {"HELM_PORTLINK_INI", ""},
                 {"LD_LIBRARY_PATH", ""},
                 {"HELM_WINDOW_PICTURES", m_pictures.path()}};
    }
    void TearDown() override
    {
        m_helmsight.kill();
        if (!m_suite.folder().empty())
            helm::e2e::end_processes_running(m_suite.file("Portserver"));
        m_sim.stop();
    }

    // A picture of the screen, kept as e2e-screens/<name>.png.
    std::shared_ptr<helm::gdi::Surface> screen(const std::string& name)
    {
        m_client->sync();
        auto shot = helm::display::testing::screenshot(m_xvfb->name());
        if (shot && !name.empty())
            shot->save_png(m_screens + "/" + name + ".png");
        return shot;
    }
    // Whether the main window's state panel shows `text`, within the time.
    bool state_shows(const char* text, int timeout_ms)
    {
        auto letters = helm::e2e::state_text_picture(text);
        if (!letters)
            return false;
        return helm::test::eventually(
            [&] {
                auto shot = screen("");
                return shot && helm::e2e::find_picture(*shot, *letters, main_window_area());
            },
            timeout_ms);
    }
    RECT main_window_area()
    {
        const unsigned long w = shown_window(*m_client, "Helmsight");
        if (!w)
            return {0, 0, 1, 1};
        const auto g = m_client->geometry(w);
        return {g.x, g.y, g.x + g.width, g.y + g.height};
    }
    // The screen point of a control of a settings page: a panel's first
    // page stands at the top of its page column (its top separator).
    std::optional<POINT> page_point(const std::string& panel_title, int panel_dialog, int page_dialog, int control,
                                    double fx = 0.5)
    {
        const unsigned long panel = shown_window(*m_client, panel_title);
        const auto offset = helm::e2e::client_offset_of_template("helm_app_panels", panel_dialog);
        const auto column = helm::e2e::control_in_template("helm_app_panels", panel_dialog, IDC_PANEL_SEPARATOR_TOP);
        const auto item = helm::e2e::control_in_template("helm_dialogs", page_dialog, control);
        if (!panel || !offset || !column || !item)
            return std::nullopt;
        const auto g = m_client->geometry(panel);
        return POINT{g.x + offset->x + column->left + item->left + static_cast<LONG>((item->right - item->left) * fx),
                     g.y + offset->y + column->top + (item->top + item->bottom) / 2};
    }
    std::optional<POINT> link_page_point(int control, double fx = 0.5)
    {
        return page_point("Corvane parameters", IDD_IHM_SETTINGS, IDD_RUB_SERIAL_ETHERNET_REP, control, fx);
    }
    size_t shown_windows()
    {
        size_t n = 0;
        for (unsigned long w : m_client->top_windows())
            n += m_client->geometry(w).viewable;
        return n;
    }
    // The screen point of a control of the window titled `title`, made from
    // the template `dialog` of `module` (a fraction `fx` across it).
    std::optional<POINT> control_point(const std::string& title, const char* module, int dialog, int control,
                                       double fx = 0.5)
    {
        const unsigned long w = shown_window(*m_client, title);
        const auto offset = helm::e2e::client_offset_of_template(module, dialog);
        const auto item = helm::e2e::control_in_template(module, dialog, control);
        if (!w || !offset || !item)
            return std::nullopt;
        const auto g = m_client->geometry(w);
        return POINT{g.x + offset->x + item->left + static_cast<LONG>((item->right - item->left) * fx),
                     g.y + offset->y + (item->top + item->bottom) / 2};
    }
    // A click on the close box of the window titled `title`.
    bool click_close_box(const std::string& title, const char* module, int dialog)
    {
        const unsigned long w = shown_window(*m_client, title);
        const auto box = helm::e2e::close_box_of_template(module, dialog);
        if (!w || !box)
            return false;
        const auto g = m_client->geometry(w);
        return click_at({g.x + g.width - box->x, g.y + box->y}) == 0;
    }
    // Whether the window titled `title` shows `letters` somewhere.
    bool window_shows(const std::string& title, const std::shared_ptr<helm::gdi::Surface>& letters, int timeout_ms)
    {
        return letters && helm::test::eventually(
                              [&] {
                                  const unsigned long w = shown_window(*m_client, title);
                                  if (!w)
                                      return false;
                                  const auto g = m_client->geometry(w);
                                  auto shot = screen("");
                                  return shot && helm::e2e::find_picture(*shot, *letters,
                                                                         {g.x, g.y, g.x + g.width, g.y + g.height});
                              },
                              timeout_ms);
    }
    // Where the window titled `title` shows `picture`.
    bool find_in_window(const std::string& title, const std::shared_ptr<helm::gdi::Surface>& picture, POINT* at,
                        int timeout_ms)
    {
        return picture && helm::test::eventually(
                              [&] {
                                  const unsigned long w = shown_window(*m_client, title);
                                  auto shot = screen("");
                                  if (!w || !shot)
                                      return false;
                                  const auto g = m_client->geometry(w);
                                  const auto found = helm::e2e::find_picture(
                                      *shot, *picture, {g.x, g.y, g.x + g.width, g.y + g.height});
                                  if (found)
                                      *at = *found;
                                  return found.has_value();
                              },
                              timeout_ms);
    }
    // Empties the edit at `p` and types `text` into it.
    bool type_into(POINT p, const std::string& text)
    {
        return click_at(p) == 0 &&
               xdotool({"key", "--delay", "30", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                        "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}) == 0 &&
               xdotool({"type", "--delay", "50", text}) == 0;
    }
    // A click on the middle of `picture` where the window titled `title`
    // shows it.
    bool click_picture(const std::string& title, const std::shared_ptr<helm::gdi::Surface>& picture, int timeout_ms)
    {
        std::optional<POINT> at;
        const bool found = picture && helm::test::eventually(
                                          [&] {
                                              const unsigned long w = shown_window(*m_client, title);
                                              auto shot = screen("");
                                              if (!w || !shot)
                                                  return false;
                                              const auto g = m_client->geometry(w);
                                              at = helm::e2e::find_picture(*shot, *picture,
                                                                           {g.x, g.y, g.x + g.width, g.y + g.height});
                                              return at.has_value();
                                          },
                                          timeout_ms);
        return found && click_at({at->x + picture->width() / 2, at->y + picture->height() / 2}) == 0;
    }
    // Answers the message box titled `title` with Enter (its default
    // button), after a click on its caption gives it the keys.
    bool answer_box(const std::string& title, unsigned long not_this = 0)
    {
        unsigned long box = 0;
        for (unsigned long w : m_client->top_windows())
            if (!box && w != not_this && m_client->geometry(w).viewable &&
                m_client->text_property(w, "_NET_WM_NAME") == title)
                box = w;
        if (!box)
            return false;
        const auto g = m_client->geometry(box);
        return click_at({g.x + 20, g.y + 8}) == 0 && xdotool({"key", "--delay", "100", "Return"}) == 0;
    }
    // The lines the simulator received.
    std::vector<std::string> wire_lines() const
    {
        std::vector<std::string> lines;
        for (auto& line : timed_lines(wire()))
            lines.push_back(std::move(line.text));
        return lines;
    }
    size_t sent_count(const std::string& start) const
    {
        size_t n = 0;
        for (const auto& line : wire_lines())
            n += line.rfind(start, 0) == 0;
        return n;
    }
    int xdotool(const std::vector<std::string>& args) { return helm::display::testing::xdotool(m_xvfb->name(), args); }
    int click_at(POINT p)
    {
        return xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    }
    bool start_helmsight()
    {
        return m_helmsight.start(m_suite.file("Helmsight"), {}, m_work.path(), m_logs.file("helmsight.txt"), m_env);
    }
    std::string ini() const { return helm::test::read_file(m_suite.file("Helmsight.ini")); }
    std::string wire() const { return helm::test::read_file(m_logs.file("wire.log")); }
    std::string sent() const { return helm::test::read_file(m_logs.file("sent.log")); }

    // First: whatever the scenario starts (Helmsight, the Portserver it
    // starts, the simulator) ends with the test program, even killed.
    const helm::test::StationGuard m_guard;
    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_client;
    helm::e2e::InstalledSuite m_suite;
    helm::test::TempDir m_work, m_logs, m_pictures;
    helm::sensorlink::testing::SimulatorProcess m_sim;
    Program m_helmsight;
    std::map<std::string, std::string> m_env;
    const std::string m_screens = HELM_E2E_SCREENS;
    POINT m_save_title{};  // where the link panel's save page showed its title, folded
};

TEST_F(OperatorScenario, FirstStartConnectOverEthernetCloseAndStartAgain)
{
    const std::string portserver = m_suite.file("Portserver");
    ASSERT_TRUE(m_sim.start_on_tcp({"--tcp", std::to_string(sensor_tcp_port), "--model", "TALV4", "--period", "100",
                                    "--wire-log", m_logs.file("wire.log"), "--sent-log", m_logs.file("sent.log")},
                                   60000))
        << "the sensor's port " << sensor_tcp_port << " stayed taken";

    {
        SCOPED_TRACE("step 1: first start, without a settings file");
        ASSERT_FALSE(fs::exists(m_suite.file("Helmsight.ini")));
        ASSERT_TRUE(start_helmsight());
        ASSERT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Helmsight") != 0; }, 60000))
            << m_helmsight.output();
        EXPECT_TRUE(helm::test::eventually([&] { return !helm::e2e::processes_running(portserver).empty(); }, 30000))
            << "Helmsight started no Portserver";
        // No link stored: the link panel opens by itself.
        ASSERT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Corvane parameters") != 0; }, 60000))
            << m_helmsight.output();
        EXPECT_TRUE(state_shows("Disconnected", 30000));
        for (const char* folder : {"ReplayFile", "DebugFile", "LogFile", "SettingsFile", "DataRecord"})
            EXPECT_TRUE(fs::is_directory(m_work.file(folder))) << folder;
        screen("1-first-start");
    }

    {
        SCOPED_TRACE("step 2: the sensor's address, the socket, connect");
        const auto address = link_page_point(IDC_IP_ADDRESS, 0.1);
        const auto socket_list = link_page_point(IDC_LIST_SOCKET_PORT);
        const auto connect = link_page_point(IDC_BUTTON_CONNECT_SOCKET);
        ASSERT_TRUE(address && socket_list && connect);
        ASSERT_EQ(click_at(*address), 0);
        ASSERT_EQ(xdotool({"type", "--delay", "50", "127.0.0.1"}), 0);
        ASSERT_EQ(click_at(*socket_list), 0);
        ASSERT_EQ(xdotool({"key", "--delay", "100", "Home", "Return"}), 0);
        screen("2-address-and-socket");
        ASSERT_EQ(click_at(*connect), 0);
        // "Connecting..." lasts as long as the link takes to open (too short
        // to be sure of a picture); the settings load follows at once: its
        // progress shows, then hides, and the state reads "Connected".
        auto connected = helm::e2e::state_text_picture("Connected");
        ASSERT_TRUE(connected);
        bool loading_seen = false, loaded = false;
        EXPECT_TRUE(helm::test::eventually(
            [&] {
                const bool shown = shown_window(*m_client, "Loading progress") != 0;
                if (shown && !loading_seen)
                    screen("3-loading");
                loading_seen = loading_seen || shown;
                if (!loading_seen || shown)
                    return false;
                auto shot = screen("");
                loaded = shot && helm::e2e::find_picture(*shot, *connected, main_window_area());
                return loaded;
            },
            120000))
            << "the loading dialog " << (loading_seen ? "did not hide" : "never showed");
        ASSERT_TRUE(state_shows("Connected", 60000)) << m_helmsight.output();
        EXPECT_EQ(clients_of_port(sensor_tcp_port), 1);
        EXPECT_TRUE(helm::test::eventually([&] { return ini().find("CnxType=2") != std::string::npos; }, 10000))
            << ini();
        const std::string settings = ini();
        for (const char* line : {"CnxHandle=33", "CnxIpAddrField0=127", "CnxIpAddrField1=0", "CnxIpAddrField2=0",
                                 "CnxIpAddrField3=1"})
            EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
        screen("2-connected");
    }

    {
        SCOPED_TRACE("step 3: the settings load");
        // Every sentence the sensor got is sealed with its right checksum,
        // and nothing was saved to its memory.
        const auto lines = wire_lines();
        ASSERT_GT(lines.size(), 20u) << wire();
        for (const auto& line : lines) {
            const size_t star = line.find('*');
            ASSERT_TRUE(line[0] == '$' && star != std::string::npos && line.size() == star + 5) << line;
            unsigned sum = 0;
            for (size_t i = 1; i < star; ++i)
                sum ^= static_cast<unsigned char>(line[i]);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", sum);
            EXPECT_EQ(line.substr(star + 1, 2), hex) << line;
            EXPECT_EQ(line.substr(star + 3), "\r\n") << line;
        }
        EXPECT_EQ(sent_count("$KVSAV"), 0u);
        EXPECT_GT(sent_count("$KVCNF"), 0u) << wire();

        // The pace: the model asked within about a second of the first
        // heading the sensor sent, then at most one ask in 100 ms.
        const auto received = timed_lines(wire());
        const auto data = timed_lines(sent());
        const auto heading = std::find_if(data.begin(), data.end(),
                                          [](const TimedLine& l) { return l.text.rfind("$HEHDT,", 0) == 0; });
        const auto model = std::find_if(received.begin(), received.end(), [](const TimedLine& l) {
            return l.text.rfind("$KVTXT,EQP___,,*", 0) == 0;
        });
        ASSERT_TRUE(heading != data.end() && model != received.end()) << wire();
        EXPECT_GE(ms_between(heading->ms, model->ms), 0);
        EXPECT_LE(ms_between(heading->ms, model->ms), 1000) << wire();
        // The link hands an ask over at most once a tick of its 100 ms
        // timer; seen at the sensor, past the link's worker, the server and
        // TCP, one ask held up on that way comes closer to the next (by
        // nearly 200 ms seen under the sanitizers on a loaded machine). So:
        // no run of asks ahead of one per 100 ms by more than a second,
        // which a pace of 90 ms would pass within a hundred asks, of 50 ms
        // within twenty.
        const std::vector<TimedLine> asks(model, received.end());
        int32_t ahead = 0;
        for (size_t i = 0; i < asks.size(); ++i)
            for (size_t k = i + 1; k < asks.size(); ++k)
                ahead = std::max(ahead, static_cast<int32_t>(k - i) * 100 - ms_between(asks[i].ms, asks[k].ms));
        std::printf("model asked %d ms after the first heading; %zu asks, at most %d ms ahead of one per 100 ms\n",
                    ms_between(heading->ms, model->ms), asks.size(), ahead);
        EXPECT_LE(ahead, 1000) << wire();

        // The information panel shows the sensor's serial number.
        const auto info = control_point("Helmsight", "helm_app", IDD_HELMSIGHT_DIALOG, IDC_BUTTON_INFO);
        ASSERT_TRUE(info);
        ASSERT_EQ(click_at(*info), 0);
        // The serial number's edit is the first to take the focus, its text selected.
        EXPECT_TRUE(window_shows("About system and Corvane",
                                 helm::e2e::item_text_picture("helm_app_panels", IDD_INFO_SYS_AND_IHM,
                                                              IDC_INFO_SERIAL_NUMBER, "T4-01234", 1, true),
                                 30000));
        EXPECT_TRUE(window_shows("About system and Corvane",
                                 helm::e2e::item_text_picture("helm_app_panels", IDD_INFO_SYS_AND_IHM,
                                                              IDC_INFO_MPC_FIRMWARE, "MPC FW 3.3"),
                                 1000));
        screen("3-information");
        EXPECT_TRUE(click_close_box("About system and Corvane", "helm_app_panels", IDD_INFO_SYS_AND_IHM));
        EXPECT_TRUE(helm::test::eventually([&] { return !shown_window(*m_client, "About system and Corvane"); }, 30000));
    }

    {
        SCOPED_TRACE("step 4: the main viewer's heading follows the sensor's");
        // The link panel covers the main window: closed (hidden) by its close box.
        ASSERT_TRUE(click_close_box("Corvane parameters", "helm_app_panels", IDD_IHM_SETTINGS));
        ASSERT_TRUE(helm::test::eventually([&] { return !shown_window(*m_client, "Corvane parameters"); }, 30000));
        const auto place = helm::e2e::control_in_template("helm_app", IDD_HELMSIGHT_DIALOG, IDC_PLACE_DATA_VIEWER);
        const auto offset = helm::e2e::client_offset_of_template("helm_app", IDD_HELMSIGHT_DIALOG);
        ASSERT_TRUE(place && offset);
        const SIZE size{place->right - place->left, place->bottom - place->top};
        // The viewer's heading row as it shows each text, in either colour.
        std::map<std::pair<std::string, bool>, std::shared_ptr<helm::gdi::Surface>> pictures;
        // The heading the viewer shows ("%.03f \xB0"), when it is one the
        // sensor sent in the last 3 s (the display lags behind the line).
        const auto shown_heading = [&]() -> std::optional<std::string> {
            const uint32_t now = helm::sensorlink::testing::simulator_clock_ms();
            const unsigned long main_window = shown_window(*m_client, "Helmsight");
            auto shot = screen("");
            if (!main_window || !shot)
                return std::nullopt;
            const auto g = m_client->geometry(main_window);
            const RECT viewer{g.x + offset->x + place->left, g.y + offset->y + place->top,
                              g.x + offset->x + place->right, g.y + offset->y + place->bottom};
            const auto data = timed_lines(sent());
            for (bool normal : {true, false})
                for (auto line = data.rbegin(); line != data.rend() && ms_between(line->ms, now) <= 3000; ++line) {
                    if (line->text.rfind("$HEHDT,", 0) != 0)
                        continue;
                    char number[32];
                    std::snprintf(number, sizeof number, "%.03f", std::strtod(line->text.c_str() + 7, nullptr));
                    const std::string text = number + std::string(" \xB0");
                    auto& picture = pictures[{text, normal}];
                    if (!picture)
                        picture = helm::e2e::viewer_value_picture(size, 11, text.c_str(), normal);
                    if (picture && helm::e2e::find_picture(*shot, *picture, viewer))
                        return std::string(number);
                }
            return std::nullopt;
        };
        std::optional<std::string> first, later;
        EXPECT_TRUE(helm::test::eventually([&] { return (first = shown_heading()).has_value(); }, 30000));
        screen("4-heading");
        EXPECT_TRUE(helm::test::eventually([&] { return (later = shown_heading()) && later != first; }, 30000))
            << "the heading shown stays at " << first.value_or("none");
        std::printf("headings shown: %s, then %s\n", first.value_or("none").c_str(), later.value_or("none").c_str());

        // The main window on the screen is, pixel for pixel, the layer's own
        // picture of it (once no new frame came between the two).
        std::shared_ptr<helm::gdi::Surface> kept;
        const auto screen_is_kept = [&] {
            const unsigned long main_window = shown_window(*m_client, "Helmsight");
            kept = helm::gdi::testing::load_png(m_pictures.file("Helmsight.png"));
            auto shot = screen("");
            if (!main_window || !kept || !shot)
                return false;
            const auto g = m_client->geometry(main_window);
            if (kept->width() != g.width || kept->height() != g.height)
                return false;
            for (int y = 0; y < kept->height(); ++y)
                for (int x = 0; x < kept->width(); ++x)
                    if (shot->colour(g.x + x, g.y + y) != kept->colour(x, y))
                        return false;
            return true;
        };
        EXPECT_TRUE(helm::test::eventually(screen_is_kept, 30000)) << "the screen never showed the layer's picture";
        if (kept)
            kept->save_png(m_screens + "/4-main-window-layer.png");
    }

    {
        SCOPED_TRACE("step 5: the lever arm's X to 1.500, sent");
        const auto offsets = control_point("Helmsight", "helm_app", IDD_HELMSIGHT_DIALOG, IDC_BUTTON_OFFSET_SETTINGS);
        ASSERT_TRUE(offsets);
        ASSERT_EQ(click_at(*offsets), 0);
        ASSERT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Lever arm settings") != 0; }, 30000));
        // Its one page starts folded: a click on its title opens it.
        const auto offsets_point = [&](int control, double fx) {
            return page_point("Lever arm settings", IDD_OFFSET_SETTINGS, IDD_RUB_BIAS_LVARM_AXISOR, control, fx);
        };
        const auto title = offsets_point(IDS_TITLE_ANGULAR_LINEAR, 0.3);
        ASSERT_TRUE(title);
        ASSERT_EQ(click_at(*title), 0);
        const auto lever_x = offsets_point(IDC_LEVER_ARM_X, 0.9);
        ASSERT_TRUE(lever_x);
        screen("5-offsets-open");
        ASSERT_EQ(click_at(*lever_x), 0);
        ASSERT_EQ(xdotool({"key", "--delay", "50", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                           "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}),
                  0);
        ASSERT_EQ(xdotool({"type", "--delay", "50", "1.500"}), 0);
        // Leaving the edit hands the value to the panel; then Send.
        ASSERT_EQ(xdotool({"key", "--delay", "200", "Tab"}), 0);
        ASSERT_TRUE(click_picture(
            "Lever arm settings",
            helm::e2e::item_text_picture("helm_app_panels", IDD_OFFSET_SETTINGS, IDC_PANEL_SEND, "Send", 5), 30000));
        EXPECT_TRUE(helm::test::eventually([&] { return sent_count("$KVSAV") == 1; }, 60000)) << wire();
        screen("5-lever-arm-sent");
        const auto lines = wire_lines();
        size_t set_at = lines.size(), save_at = lines.size(), sets = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind("$KVLEV,1.500,2.000,-3.000*", 0) == 0) {
                ++sets;
                set_at = std::min(set_at, i);
            }
            if (lines[i].rfind("$KVSAV", 0) == 0)
                save_at = std::min(save_at, i);
        }
        EXPECT_EQ(sets, 1u) << wire();
        EXPECT_LT(set_at, save_at) << wire();
        // The set is followed by the ask of the lever arm, before the save.
        bool asked = false;
        for (size_t i = set_at + 1; i < save_at && i < lines.size(); ++i)
            asked = asked || lines[i].rfind("$KVLEV*", 0) == 0 || lines[i].rfind("$KVLEV,*", 0) == 0 ||
                    (lines[i].rfind("$KVLEV", 0) == 0 && lines[i].find("1.500") == std::string::npos);
        EXPECT_TRUE(asked) << wire();
        EXPECT_TRUE(click_close_box("Lever arm settings", "helm_app_panels", IDD_OFFSET_SETTINGS));
    }

    {
        SCOPED_TRACE("step 6: save the configuration");
        const auto ihm = control_point("Helmsight", "helm_app", IDD_HELMSIGHT_DIALOG, IDC_BUTTON_IHM_SETTINGS);
        ASSERT_TRUE(ihm);
        ASSERT_EQ(click_at(*ihm), 0);
        ASSERT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Corvane parameters") != 0; }, 30000));
        // The save page starts folded: its title opens it, its button saves.
        const auto save_page = helm::e2e::file_page_pictures(true);
        ASSERT_TRUE(find_in_window("Corvane parameters", save_page.title, &m_save_title, 30000));
        ASSERT_TRUE(click_picture("Corvane parameters", save_page.title, 30000));
        ASSERT_TRUE(click_picture("Corvane parameters", save_page.action, 30000));
        ASSERT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Save settings file") != 0; }, 30000))
            << "no word that the file is saved";
        screen("6-saved");
        ASSERT_TRUE(answer_box("Save settings file"));
        EXPECT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Save settings file") == 0; }, 30000));

        // One file in SettingsFile, which the link's own loader takes back,
        // with the lever arm sent before.
        std::vector<fs::path> saved;
        for (const auto& entry : fs::directory_iterator(m_work.file("SettingsFile")))
            saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].extension(), ".txt");
        C_Q_TvrCtrlCmd loader;
        EXPECT_EQ(loader.F_PrepareLoadTvrCnfFile(CString(saved[0].c_str())), 0) << helm::test::read_file(saved[0]);
        EXPECT_FLOAT_EQ(loader.F_GetAllTvrCnfIhm()->LeverArm.X, 1.5f);
        EXPECT_FLOAT_EQ(loader.F_GetAllTvrCnfIhm()->LeverArm.Y, 2.0f);
    }

    {
        SCOPED_TRACE("step 7: record data, 200 ms a sample, 5 samples a file");
        // The recording page stands, folded, just above the save page's place.
        const auto save_page = helm::e2e::file_page_pictures(true);
        const POINT page{m_save_title.x - save_page.title_at.x,
                         m_save_title.y - save_page.title_at.y - save_page.folded_height};
        ASSERT_EQ(click_at({page.x + save_page.title_at.x + 10, page.y + save_page.title_at.y + 4}), 0);
        const auto record_point = [&](int control) -> std::optional<POINT> {
            const auto item = helm::e2e::control_in_template("helm_app_panels", IDD_RUB_DATA_RECORD, control);
            if (!item)
                return std::nullopt;
            return POINT{page.x + item->left + (item->right - item->left) * 9 / 10, page.y + (item->top + item->bottom) / 2};
        };
        const auto name = record_point(IDC_RECORD_FILE_NAME), period = record_point(IDC_RECORD_PERIOD),
                   per_file = record_point(IDC_RECORD_PER_FILE), start = record_point(IDC_RECORD_START);
        ASSERT_TRUE(name && period && per_file && start);
        ASSERT_TRUE(helm::test::eventually([&] { return screen("7-record-page") != nullptr; }, 1000));
        ASSERT_TRUE(type_into(*name, "run"));
        ASSERT_TRUE(type_into(*period, "200"));
        ASSERT_TRUE(type_into(*per_file, "5"));
        ASSERT_EQ(click_at(*start), 0);
        // Recording: a new file every five samples; stopped once the second is there.
        std::vector<fs::path> files;
        const auto record_files = [&] {
            files.clear();
            for (const auto& entry : fs::directory_iterator(m_work.file("DataRecord")))
                files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            return files.size();
        };
        EXPECT_TRUE(helm::test::eventually([&] { return record_files() >= 2; }, 60000));
        screen("7-recording");
        ASSERT_EQ(click_at(*start), 0);
        ASSERT_GE(record_files(), 2u);
        // The first file: five lines of heading, then its five rows.
        std::vector<std::string> lines;
        const std::string text = helm::test::read_file(files[0]);
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        EXPECT_EQ(lines.size(), 10u) << text;
        EXPECT_NE(text.find("200 ms"), std::string::npos) << text;
        EXPECT_TRUE(click_close_box("Corvane parameters", "helm_app_panels", IDD_IHM_SETTINGS));
        // Gone before the next step counts the windows shown.
        EXPECT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Corvane parameters") == 0; }, 30000));
    }

    {
        SCOPED_TRACE("step 8: close by the title bar's close box, answer Yes");
        const unsigned long main_window = shown_window(*m_client, "Helmsight");
        ASSERT_NE(main_window, 0u);
        const size_t shown_before = shown_windows();
        ASSERT_TRUE(click_close_box("Helmsight", "helm_app", IDD_HELMSIGHT_DIALOG));
        ASSERT_TRUE(helm::test::eventually([&] { return shown_windows() > shown_before; }, 30000))
            << "no question";
        screen("8-close-question");
        // The question is a box of its own, titled as the program.
        ASSERT_TRUE(answer_box("Helmsight", main_window));
        EXPECT_EQ(m_helmsight.wait(60000), 0) << m_helmsight.output();
        EXPECT_TRUE(helm::test::eventually([] { return clients_of_port(sensor_tcp_port) == 0; }, 30000));
        EXPECT_TRUE(helm::test::eventually([&] { return helm::e2e::processes_running(portserver).empty(); }, 60000))
            << "Portserver did not end with its last client";
        screen("8-closed");
    }

    {
        SCOPED_TRACE("step 9: started again, it reconnects by itself");
        ASSERT_TRUE(start_helmsight());
        ASSERT_TRUE(helm::test::eventually([&] { return shown_window(*m_client, "Helmsight") != 0; }, 60000));
        EXPECT_TRUE(state_shows("Connected", 60000)) << m_helmsight.output();
        EXPECT_EQ(shown_window(*m_client, "Corvane parameters"), 0u) << "a restored link opens no panel";
        EXPECT_EQ(clients_of_port(sensor_tcp_port), 1);
        screen("9-reconnected");
    }
}

}  // namespace
