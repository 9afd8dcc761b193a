// C_Q_DlgReplayCtrl: the buttons with which the operator asks the main
// window ("ZQO_REPLAY_CTRL", wParam below) to replay a recorded file:
// 0 play-back on (once a file was chosen; F_GetReplayFile names it),
// 1 play-back off, 2 pause, 3 play, 4 fast forward. The host says which
// buttons the operator may use. Every operation is skipped while the dialog
// has no window.
#pragma once

#include "afxwin.h"

class C_Q_DlgReplayCtrl : public CDialog {
public:
    enum Command : WPARAM { playback_on = 0, playback_off = 1, pause = 2, play = 3, fast_forward = 4 };

    explicit C_Q_DlgReplayCtrl(CWnd* parent = nullptr);
    ~C_Q_DlgReplayCtrl() override;

    // Makes the folder "<dir>\ReplayFile\" and keeps it: where the file
    // dialog opens when the profile names no folder ("RecordReplay",
    // "Directory").
    int F_UpdateCheminSoft(char* dir);
    static UINT F_GetReplayCtrlMessage();
    // While playing back (true): off, pause, play and fast forward usable,
    // play marked; otherwise only play-back on.
    int F_ShowPlayBack(bool playing);
    // Play-back on usable, the others not and unmarked.
    int F_ShowRecordInProcess(bool recording);
    // The file chosen at the last play-back on.
    const CString& F_GetReplayFile() const { return m_replayFile; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPlayBackOn();
    void OnPlayBackOff();
    void OnPause();
    void OnPlay();
    void OnFastForward();

private:
    // Marks one of pause, play and fast forward (or none, 0).
    void mark(int id);
    void enable_all_but_on(bool enable);

    CString m_replayFolder;
    CString m_replayFile;

    DECLARE_MESSAGE_MAP()
};
