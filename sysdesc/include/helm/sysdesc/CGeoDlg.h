// The System Geometry dialog: the equipment of the first mobile of a
// geometry file in the grid, written back to the file on OK with the
// current local time as the date of the change.
#pragma once

#include <memory>

#include "helm/sysdesc/CGeoListCtrl.h"
#include "helm/toolkit/CDialogResize.h"

namespace helm::sysdesc {
class GeometryFile;
}

class CGeoDlg : public CDialogResize {
public:
    // kind 0 seismic, 1 sonar: reads that file, or writes the default
    // system in its place (see GeometryFile).
    CGeoDlg(int kind, CWnd* parent);
    ~CGeoDlg() override;

    CGeoListCtrl& F_GetList() { return m_list; }
    helm::sysdesc::GeometryFile& F_GetGeometry() { return *m_geometry; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<helm::sysdesc::GeometryFile> m_geometry;
    CGeoListCtrl m_list;
};
