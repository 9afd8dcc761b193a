// Ids of the main program's panels: their templates and controls. The texts
// they show are in Helmdialogs' string table (helm/dialogs/PanelTextsRes.h).
#pragma once

#include "helm/dialogs/PanelTextsRes.h"

// Templates.
#define IDD_IHM_SETTINGS 16001
#define IDD_IO_SETTINGS 16025
#define IDD_OFFSET_SETTINGS 16026
#define IDD_EXT_CAPTEUR_SETTINGS 16027
#define IDD_INFO_SYS_AND_IHM 16028
#define IDD_SYS_TOOLS_SETTINGS 16109
#define IDD_RUB_DATA_RECORD 16110
#define IDD_RUB_RS_PRO_OUT_TALVOR 4260

// The panels' icons: a page title's mark, the recorder's start button.
#define IDI_PAGE_INACTIVE 15002
#define IDI_PAGE_ACTIVE 15003
#define IDI_RECORD_IDLE 15019
#define IDI_RECORD_RUNNING 15020

// The icon static of every page's title strip.
#define IDC_PAGE_ICON 4302

// Controls every panel has: the page column's top and bottom separators,
// Cancel and Send (their texts are the strings of the same ids).
#define IDC_PANEL_SEPARATOR_TOP 16018
#define IDC_PANEL_SEPARATOR_BOTTOM 16019
#define IDC_PANEL_CANCEL IDS_PANEL_CANCEL
#define IDC_PANEL_SEND IDS_PANEL_SEND
#define IDC_SYS_TOOLS_RESTART IDS_SYS_TOOLS_RESTART

// The input/output panel.
#define IDC_IO_TAB 16020
#define IDC_IO_CATEGORY 16021

// The information panel.
#define IDC_INFO_DSP_FIRMWARE 16022
#define IDC_INFO_DSP_LOADER 16023
#define IDC_INFO_SERIAL_NUMBER 16024
#define IDC_INFO_MPC_LOADER 16025
#define IDC_INFO_MPC_FIRMWARE 16026
#define IDC_INFO_ABOUT IDS_INFO_ABOUT
#define IDC_INFO_SUPPORT IDS_INFO_SUPPORT

// The data-recording page: the ten column boxes, the inputs and the button.
#define IDC_RECORD_HEADING 16098
#define IDC_RECORD_ROLL 16099
#define IDC_RECORD_PITCH 16100
#define IDC_RECORD_LATITUDE 16104
#define IDC_RECORD_SPEED 16105
#define IDC_RECORD_VARNEK_STATUS 16106
#define IDC_RECORD_HEAVE 16107
#define IDC_RECORD_USER_STATUS 16108
#define IDC_RECORD_SURGE 16111
#define IDC_RECORD_SWAY 16112
#define IDC_RECORD_FILE_NAME 1033
#define IDC_RECORD_FOLDER 1034
#define IDC_RECORD_BROWSE 1035
#define IDC_RECORD_PERIOD 1036
#define IDC_RECORD_PER_FILE 1037
#define IDC_RECORD_FILE_NUMBER 1038
#define IDC_RECORD_START 1016

// The output-protocol page (the lever-arm, rate and library controls have
// the ids of the pages of Helmdialogs).
#define IDC_OUT_PROTOCOL 4823
#define IDC_OUT_LIBRARY 4530
#define IDC_OUT_FILE_NAME 4047
#define IDC_OUT_LEVER_ARM 4717
#define IDC_OUT_RATE 4719
#define IDC_OUT_HEAVE_FILTER 16034
#define IDC_OUT_ZDA 16035
