// Ids of the main program's own resources: the main window, the status
// tree and the expert view, and the program's icons. Texts are in
// Helmdialogs' string table (helm/dialogs/MainTextsRes.h).
#pragma once

#include "helm/dialogs/MainTextsRes.h"

// Templates.
#define IDD_HELMSIGHT_DIALOG 16000
#define IDD_EXPERT_VIEW 16002
#define IDD_STATUS 16114

// The main window's buttons and placeholders.
#define IDC_BUTTON_IHM_SETTINGS 16003
#define IDC_BUTTON_OFFSET_SETTINGS 16004
#define IDC_BUTTON_PIN 16005
#define IDC_PLACE_LOGO 16006
#define IDC_BUTTON_MIN 16007
#define IDC_BUTTON_INFO 16008
#define IDC_PLACE_STATE 16009
#define IDC_BUTTON_IO_SETTINGS 16010
#define IDC_BUTTON_EXPERT_VIEW 16013
#define IDC_BUTTON_GRAPH 16014
#define IDC_BUTTON_EXT_SENSOR 16015
#define IDC_BUTTON_SYS_TOOLS 16018
#define IDC_BUTTON_SAVE_PROM 16019
#define IDC_PLACE_DATA_VIEWER 16029
#define IDC_PLACE_COMPASS_ROSE 16030
#define IDC_PLACE_LOG_EVENT 16031
#define IDC_PLACE_STATUS 16032

// The expert view's placeholders, viewers 1 to 5.
#define IDC_EXPERT_PLACE_1 16011
#define IDC_EXPERT_PLACE_2 16012
#define IDC_EXPERT_PLACE_3 16014
#define IDC_EXPERT_PLACE_4 16016
#define IDC_EXPERT_PLACE_5 16017

// The status tree.
#define IDC_STATUS_TREE 16113

// Icons.
#define IDI_HELMSIGHT 15000
#define IDI_IHM_SETTINGS 15001
#define IDI_OFFSET_SETTINGS 15005
#define IDI_INFO 15007
#define IDI_IO_SETTINGS 15009
#define IDI_EXPERT_VIEW_BUTTON 15011
#define IDI_EXPERT_VIEW 15012
#define IDI_EXT_SENSOR 15014
#define IDI_SYS_TOOLS 15017
#define IDI_GRAPH_BUTTON 15018
#define IDI_SAVE_PROM 15020
