// The 3D compass control's identity and dispatch interface, for hosts that
// create it by class id and call it by dispatch id.
#pragma once

#include <windows.h>

inline constexpr CLSID CLSID_Compass3d = {
    0xCD00E0FF, 0x5618, 0x4581, {0xAA, 0x26, 0xEF, 0xD4, 0x94, 0x0C, 0xF2, 0xA3}};
inline constexpr IID DIID__DCompass3d = {
    0x7781DD01, 0xB41B, 0x4EA0, {0x96, 0xF6, 0xE9, 0x55, 0xD3, 0xBF, 0x93, 0x2B}};
inline constexpr IID DIID__DCompass3dEvents = {
    0x51770407, 0x4D77, 0x4FD2, {0x8C, 0xFA, 0x33, 0xA6, 0x27, 0x09, 0x08, 0x0E}};
inline constexpr GUID LIBID_Compass3dLib = {
    0x3AA428F4, 0x7857, 0x4A60, {0x8A, 0x14, 0x85, 0xBF, 0x47, 0x8D, 0x1A, 0x7E}};
inline constexpr CLSID CLSID_Compass3dPropPage = {
    0x34D4FF04, 0x85C9, 0x4AFE, {0x80, 0x05, 0x42, 0xE0, 0x63, 0xCE, 0x9A, 0x8F}};
inline constexpr const char* compass3d_prog_id = "COMPASS3D.Compass3dCtrl.1";
inline constexpr const char* compass3d_prop_page_prog_id = "COMPASS3D.Compass3dPropPage.1";

enum Compass3dDispid : DISPID {
    dispid_set_compass_attitude = 1,
    dispid_set_compass_quality = 2,
    dispid_set_compass_info_mode = 3,
};

// The dispatch interface, in the order of its dispatch ids.
struct _DCompass3d : IDispatch {
    static constexpr IID iid = DIID__DCompass3d;
    using base_interface = IDispatch;

    // Heading, roll and pitch in degrees; stored only while the view exists.
    virtual HRESULT F_SetCompassAttitude(double V_D_Cap, double V_D_Roulis, double V_D_Tangage) = 0;
    // -1 (the sphere), 0 to 4 (coarse to fine, 3 and 4 transparent); other
    // values empty the scene.
    virtual HRESULT F_SetCompassQuality(short V_S_Quality) = 0;
    // 0 nothing over the picture, 1 the frame's size and time, 2 the attitude.
    virtual HRESULT F_SetCompassInfoMode(short V_S_InfoMode) = 0;

protected:
    ~_DCompass3d() = default;
};
