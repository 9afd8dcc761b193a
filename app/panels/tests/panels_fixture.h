// What the panels' tests share: the application object with a private
// profile, the sensor link (not connected: the tests hand it the sensor's
// sentences), and the host window that plays the main window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "helm/app/PanelsRes.h"
#include "helm/app/testing/panel_host.h"
#include "helm/sensorlink/C_Q_Tools.h"
#include "helm/test/support.h"
#include "helm/toolkit/testing/profiles.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/testing/driver.h"

namespace panels_test {

namespace driver = helm::user::testing;

// The texts of the input/output panel's tabs, in order.
inline std::vector<std::string> tab_names(CWnd& panel)
{
    HWND tab = panel.GetDlgItem(IDC_IO_TAB)->m_hWnd;
    std::vector<std::string> names;
    const int count = int(::SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(tab, TCM_GETITEM, i, reinterpret_cast<LPARAM>(&item));
        names.push_back(text);
    }
    return names;
}

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.SetCurrentHandles();
        m_link = std::make_unique<C_Q_Server>();
        m_host = std::make_unique<helm::app::testing::PanelHost>(*m_link);
        ASSERT_TRUE(m_host->create(m_app));
        helm::user::set_message_box_answer([this](const helm::user::MessageBoxQuestion& q) {
            m_boxes.push_back(q.text);
            return m_answer;
        });
    }
    void TearDown() override
    {
        helm::user::set_message_box_answer(nullptr);
        m_host->destroy(m_app);
        m_host.reset();
        m_link.reset();
    }

    // The sensor's sentence, sealed with its checksum, handed to the link
    // as the worker hands it what arrives, then what it posted handled.
    void sensor_says(std::string sentence, DWORD stamp = 0)
    {
        C_Q_Tools::F_AddChecksum(&sentence);
        m_link->F_DecodeFrameFromSystem(sentence, stamp);
        driver::pump_until_idle();
    }
    std::vector<int> queued() const
    {
        std::vector<int> ids;
        C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
        for (INT_PTR i = 0; i < commands->GetSize(); ++i)
            ids.push_back(static_cast<sMSG*>(commands->GetAt(i))->id);
        return ids;
    }

    CWinApp m_app{"Helmsight"};
    helm::toolkit::testing::PrivateProfile m_profile{m_app, "Helmsight.ini"};
    helm::test::TempDir m_dir;
    std::unique_ptr<C_Q_Server> m_link;
    std::unique_ptr<helm::app::testing::PanelHost> m_host;
    std::vector<std::string> m_boxes;  // the texts of the message boxes shown
    int m_answer = IDOK;               // how the operator answers them
};

}  // namespace panels_test
