// Ids of the main window's own texts in Helmdialogs' string table
// (dialogs/res/MainTexts.rc).
#pragma once

#define IDS_TIP_PIN 3205
#define IDS_TIP_MIN 3206
#define IDS_EXPERT_VIEW 3211
#define IDS_TIP_SAVE_PROM 3270
#define IDS_CONNECTED 3406
#define IDS_LOADING 3408
#define IDS_NO_PORT 3410
#define IDS_EXIT_ASK 3411
#define IDS_CONNECTING 3459
#define IDS_FORMAT_METERS 3600
#define IDS_FORMAT_DEGREES 3601
#define IDS_FORMAT_KNOTS 3602
#define IDS_FORMAT_METERS_PER_S 3606
#define IDS_HELMSIGHT 12000
#define IDS_ABOUT_HELMSIGHT 13002
