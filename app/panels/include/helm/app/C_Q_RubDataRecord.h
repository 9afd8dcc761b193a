// C_Q_RubDataRecord: the data-recording page of the link and files panel
// (template 16110). It records the chosen values of the sensor's data to
// tab-separated text files "<folder><name>_<n>.txt": a header, then one
// row per sample period, driven by the heading messages (F_RowStep), and a
// new file after the set number of rows. Its choices are kept in the
// profile's section "DataRecord".
#pragma once

#include <cstdio>
#include <string>

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_Server;

class C_Q_RubDataRecord : public C_Q_DialogRubrique {
public:
    static constexpr int columns = 10;
    static constexpr int min_period_ms = 200;
    static constexpr int max_period_ms = 60000;

    explicit C_Q_RubDataRecord(CWnd* parent = nullptr);
    ~C_Q_RubDataRecord() override;

    // The link whose records the rows take.
    void P_SetLink(C_Q_Server* server) { m_server = server; }
    // The folder (ending with a backslash): kept, written to the profile
    // and shown.
    void P_SetFolder(const char* folder);
    const char* F_GetFolder() const { return m_folder.c_str(); }
    // At each heading: a row once the period has passed since the last
    // one, and the next file after the last row of a file. -1 when no file
    // is open, else 0.
    int F_RowStep();
    // Recording stops, the file is closed, the inputs are enabled.
    void P_Reset();
    bool F_IsRecording() const { return m_recording; }
    int F_FileNumber() const { return m_fileNumber; }
    // The path of file `number` of the current choices.
    std::string F_FilePath(int number) const;

    // "VARNEK_RECORD_DATA": wParam 0 when a recording starts, 1 when it stops.
    static UINT F_GetRecordDataMsg();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // The choices are kept in the profile when the page's window goes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnStartStop();
    void OnBrowse();

private:
    bool validate();
    void save_profile();
    // Opens file m_fileNumber; false (and the recording ended) when it
    // cannot be made or the operator keeps an existing one.
    bool open_file();
    void end_recording();
    void close_file();
    void write_header();
    void write_row();
    void enable_inputs(bool enable);
    void post_record(WPARAM state);
    int read_number(CEditRestricted& edit) const;
    std::string file_name() const;

    CButton m_checks[columns];
    CEditRestricted m_editFileName;
    CEdit m_editFolder;
    CButton m_buttonBrowse;
    CEditRestricted m_editPeriod;
    CEditRestricted m_editPerFile;
    CEdit m_editFileNumber;
    CButton m_buttonStart;

    C_Q_Server* m_server = nullptr;
    bool m_recording = false;
    std::FILE* m_file = nullptr;
    std::string m_folder;
    int m_fileNumber = 0;
    int m_rowsLeft = 0;
    long long m_lastStamp = -1;

    DECLARE_MESSAGE_MAP()
};
