// Resource ids of Setupdesk's own resources (res/Setupdesk.rc).
#pragma once

// Positioning types (item data 0 to 2), the equipment catalogue (item data
// 0 to 4), and the port item texts of the combo boxes.
#define IDS_POSITIONING_TYPE_BASE 100
#define IDS_CATALOGUE_BASE 200
#define IDS_CATALOGUE_COUNT 5
#define IDS_COM_PORT 300
#define IDS_SOCK_PORT 301
#define IDS_NO_PORT 302

// The geometry grid: column headers, row kinds (10029 + kind), mounts,
// column tool tips.
#define IDS_GEO_TITLE 7000
#define IDS_COLUMN_BASE 10020
#define IDS_KIND_BASE 10029
#define IDS_TOWED 10040
#define IDS_HULL_MOUNTED 10041
#define IDS_TIP_BASE 10050

// What the operator is told about the geometry files.
#define IDS_GEO_KEPT_AS_BACKUP 10100
#define IDS_GEO_NOT_KEPT 10101
#define IDS_GEO_NOT_WRITTEN 10102

// The System Geometry dialog.
#define IDD_GEOMETRY 7000
#define IDC_GEO_LIST 7001
#define IDC_GEO_OK 7002
#define IDC_GEO_CANCEL 7003

// The System Description dialogs: templates, then controls.
#define IDD_SYSDESC_MAIN 6000
#define IDD_SYSDESC_MOBILE 6001
#define IDD_SYSDESC_GENERAL 5016
#define IDD_SYSDESC_EQUIPMENT 6010
#define IDD_SYSDESC_POSITIONING 6005
#define IDD_SYSDESC_ATTITUDE 6006
#define IDD_SYSDESC_HEADING 6007
#define IDD_SYSDESC_MAGNETOMETER 6008
#define IDD_SYSDESC_OFFSETS 6009
#define IDB_MOBILE_TABS 5017
#define IDB_EQUIPMENT_TABS 5019
#define IDC_SD_OK 5002
#define IDC_SD_CANCEL 5003
#define IDC_SD_ADD_MOBILE 5004
#define IDC_SD_REMOVE_MOBILE 5005
#define IDC_SD_POSITIONING_TYPE 5006
#define IDC_SD_COM 5007
#define IDC_SD_SURFACE 5008
#define IDC_SD_BOTTOM 5009
#define IDC_SD_EQUIPMENT_LIST 5010
#define IDC_SD_OPTIONS 5011
#define IDC_SD_TEMPLATES 5012
#define IDC_SD_MOBILE_PLACE 5015
#define IDC_SD_MOBILE_TABS 5016
#define IDC_SD_PAGE_TABS 5001
#define IDC_SD_GENERAL_PLACE 5017
#define IDC_SD_TYPE_POSITIONING 5019
#define IDC_SD_TYPE_MOTION 5020
#define IDC_SD_TYPE_HEADING 5021
#define IDC_SD_TYPE_MAGNETOMETER 5022
#define IDC_SD_EQUIPMENT_PLACE 5023
#define IDC_SD_OFFSET_FIRST 5024  // X, Y, Z, pitch, roll, yaw, latency: 5024 to 5030
#define IDC_SD_EQUIPMENT_NAME 5025
#define IDC_SD_MOBILE_NAME 5026
#define IDC_SD_OTHER_EQUIPMENT 5027
#define IDC_SD_SELECTED_EQUIPMENT 5028
#define IDC_SD_REMOVE_EQUIPMENT 5028
#define IDC_SD_CATALOGUE 5032

// The Communication Settings dialog and its pages.
#define IDD_COM_SHEET 5019
#define IDD_PAGE_GPS 5020
#define IDD_PAGE_USBL 6014
#define IDD_PAGE_ATTITUDE 6012
#define IDD_PAGE_DEPTH 6013
#define IDD_PAGE_OUTPUT 6015
#define IDI_PAGE_VALID 5021
#define IDI_PAGE_INCOMPLETE 5022
#define IDC_SHEET_PLACE 5033
#define IDC_SHEET_LINE 5034
#define IDC_PAGE_ICON 5034
#define IDC_PAGE_TITLE 5035
#define IDC_PAGE_PORT 5036
#define IDC_PAGE_SETTINGS 5037
#define IDC_PAGE_PROTOCOL 5038
#define IDC_PAGE_CHECK 5039
