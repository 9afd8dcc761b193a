// C_Q_DlgIhmSettings: the link and files panel (template 16001). Its
// column holds the link page (connect and disconnect by serial port or
// socket), the data-recording page, the page that saves the sensor's
// configuration to a file and the page that loads a file into the sensor.
#pragma once

#include <string>

#include "helm/app/C_Q_DlgPanel.h"
#include "helm/app/C_Q_RubDataRecord.h"
#include "helm/dialogs/C_Q_RubFileSettings.h"
#include "helm/dialogs/C_Q_RubSerialEthernetRepSettings.h"

class C_Q_DlgIhmSettings : public C_Q_DlgPanel {
public:
    enum Page { link_page = 0, record_page = 1, save_page = 2, load_page = 3 };

    explicit C_Q_DlgIhmSettings(CWnd* parent = nullptr);

    // Makes the folders "SettingsFile" and "DataRecord" of the program's
    // directory and gives the pages the folders of the profile (those by
    // default).
    void F_SetFolders(const char* programDirectory);
    void P_Relayout() override;
    void P_SetLinks(const C_Q_PanelLinks& links) override
    {
        C_Q_DlgPanel::P_SetLinks(links);
        m_recordPage.P_SetLink(links.server);
    }
    // Disconnection and data watchdog: the recording stops.
    void P_Reset();

    C_Q_RubSerialEthernetRepSettings& F_GetLinkPage() { return m_linkPage; }
    C_Q_RubDataRecord& F_GetDataRecord() { return m_recordPage; }
    C_Q_RubFileSettings& F_GetSavePage() { return m_savePage; }
    C_Q_RubFileSettings& F_GetLoadPage() { return m_loadPage; }
    // The configuration file's name from the sensor's texts and the time.
    std::string F_NewSettingsFileName() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { OnCancel(); }
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The link page is inactive without any port; the others while the
    // sensor is not read or a load runs.
    UINT F_PageIcon(size_t index) const override;
    void P_OnValidate(C_Q_DialogRubrique* page, WPARAM group) override;

private:
    void on_link(WPARAM kind);
    void connect(unsigned kind);
    void on_save();
    void on_load();
    void fill_link_page();

    C_Q_RubSerialEthernetRepSettings m_linkPage;
    C_Q_RubFileSettings m_loadPage;
    C_Q_RubFileSettings m_savePage;
    C_Q_RubDataRecord m_recordPage;
    unsigned m_linkType = 0;
    WPARAM m_waitingRequest = 0;  // a connect click while an attempt runs
};
