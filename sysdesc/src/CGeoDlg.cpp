/*
 * Edits the mounting offsets of the first mobile's equipment in a resizable grid dialog and writes
 * the changes back through the geometry file. OnInitDialog fills one row per equipment from the
 * model the GeometryFile owns, and each row stores the address of its equipment. OnOK first
 * commits any open cell. It then copies back only the modified rows through those addresses and
 * saves once, stamped with the current time, if any row changed.
 */
#include "helm/sysdesc/CGeoDlg.h"

#include "GeometryFile.h"
#include "SetupdeskRes.h"
#include "helm/sysdesc/GeoCodes.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"

namespace {

// Equipment types and row kinds, both ways.
int kind_of_type(int type)
{
    // Equipment types outside the six mapped ones show as a row of no kind, and type_of_kind then
    // leaves their type as it was.
    switch (type) {
    case E_GEO_EQUIPMENT_GPS: return E_GEO_PARAM_NAVIGATION;
    case E_GEO_EQUIPMENT_MSU: return E_GEO_PARAM_ATTITUDE;
    case E_GEO_EQUIPMENT_WINCH: return E_GEO_PARAM_WINCH;
    case E_GEO_EQUIPMENT_SISMIC_SOURCE: return E_GEO_PARAM_SEISMIC_SOURCE;
    case E_GEO_EQUIPMENT_SISMIC_RECEIVER: return E_GEO_PARAM_SEISMIC_RECEIVER;
    case E_GEO_EQUIPMENT_SONAR: return E_GEO_PARAM_SONAR;
    default: return E_GEO_PARAM_NONE;
    }
}

int type_of_kind(int kind, int type)
{
    switch (kind) {
    case E_GEO_PARAM_NAVIGATION: return E_GEO_EQUIPMENT_GPS;
    case E_GEO_PARAM_ATTITUDE: return E_GEO_EQUIPMENT_MSU;
    case E_GEO_PARAM_WINCH: return E_GEO_EQUIPMENT_WINCH;
    case E_GEO_PARAM_SEISMIC_SOURCE: return E_GEO_EQUIPMENT_SISMIC_SOURCE;
    case E_GEO_PARAM_SEISMIC_RECEIVER: return E_GEO_EQUIPMENT_SISMIC_RECEIVER;
    case E_GEO_PARAM_SONAR: return E_GEO_EQUIPMENT_SONAR;
    default: return type;  // a row of no kind keeps the equipment's type
    }
}

}  // namespace

// The GeometryFile built from `kind` is owned by the dialog, and the grid rows point into its
// model.
CGeoDlg::CGeoDlg(int kind, CWnd* parent)
    : CDialogResize(IDD_GEOMETRY, parent), m_geometry(std::make_unique<helm::sysdesc::GeometryFile>(kind))
{
}

CGeoDlg::~CGeoDlg() = default;

BOOL CGeoDlg::OnInitDialog()
{
    CDialogResize::OnInitDialog();
    CStringLang title;
    title.LoadString(helm_this_module(), IDS_GEO_TITLE);
    SetWindowText(title);
    CLanguageTools::F_ProcessWindow(this);
    F_AddDlgControl(IDC_GEO_LIST, true, false, true, false);
    F_AddDlgControl(IDC_GEO_OK, false, false, false, false);
    F_AddDlgControl(IDC_GEO_CANCEL, false, false, false, false);
    // The template's list control is attached to the grid before the grid is set up and filled.
    m_list.SubclassDlgItem(IDC_GEO_LIST, this);
    m_list.P_Setup();
    CGeoSystem& model = m_geometry->model();
    // With no mobile the grid stays empty; with several, only mobile 0 is listed.
    if (model.F_getMobileCount() > 0) {
        CGeoMobile& mobile = *model.F_getMobile(0);
        for (int i = 0; i < mobile.F_getEquipmentCount(); ++i) {
            CGeoEquipment& equipment = *mobile.F_getEquipment(i);
            const CGeoEquipmentData& data = equipment.F_getData();
            const CGeoOffset& offset = data.F_getOffset();
            CGeoParamRow row;
            row.P_setName(data.F_getName());
            // Mount values other than 1 and 2 are not passed to the row, which keeps its own
            // default.
            if (data.m_nMount == 1 || data.m_nMount == 2)
                row.P_setMount(data.m_nMount);
            row.P_setKind(kind_of_type(data.m_nType));
            row.P_setX(offset.m_dX);
            row.P_setY(offset.m_dY);
            row.P_setZ(offset.m_dZ);
            row.P_setRoll(offset.m_dRoll);
            row.P_setPitch(offset.m_dPitch);
            row.P_setYaw(offset.m_dYaw);
            row.P_setLatency(offset.m_dLatency);
            // OnOK writes back through this address.
            row.P_setEquipment(&equipment);
            m_list.F_AddRow(row);
        }
    }
    m_list.P_FitParent();
    F_SetAllowLessHeight(false, -1);
    F_SetAllowLessWidth(false, -1);
    return TRUE;
}

BOOL CGeoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The template's own OK and Cancel buttons (Return presses the first).
    if (LOWORD(wParam) == IDC_GEO_OK && HIWORD(wParam) == BN_CLICKED) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_GEO_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return CDialogResize::OnCommand(wParam, lParam);
}

void CGeoDlg::OnOK()
{
    // Ends any cell edit as accepted, so a value still being typed reaches its row before the rows
    // are read.
    m_list.P_EndEdit(true);
    bool written = false;
    int position = 0;
    // Rows without equipment, or untouched, are skipped, so unchanged equipment keeps its exact
    // values.
    while (CGeoParamRow* row = m_list.F_GetNextRow(position)) {
        auto* equipment = static_cast<CGeoEquipment*>(row->F_getEquipment());
        if (!equipment || !row->F_isModified())
            continue;
        CGeoEquipmentData& data = equipment->F_getData();
        data.m_nType = type_of_kind(row->F_getKind(), data.m_nType);
        // As when loading, only mounts 1 and 2 overwrite the equipment's mount.
        if (row->F_getMount() == 1 || row->F_getMount() == 2)
            data.m_nMount = row->F_getMount();
        CGeoOffset& offset = data.F_getOffset();
        offset.m_dX = row->F_getX();
        offset.m_dY = row->F_getY();
        offset.m_dZ = row->F_getZ();
        offset.m_dRoll = row->F_getRoll();
        offset.m_dPitch = row->F_getPitch();
        offset.m_dYaw = row->F_getYaw();
        offset.m_dLatency = row->F_getLatency();
        written = true;
    }
    // Nothing is saved when no row changed; the dialog closes with IDOK either way.
    if (written)
        m_geometry->save(COleDateTime::GetCurrentTime());
    EndDialog(IDOK);
}
