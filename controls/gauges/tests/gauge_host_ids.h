// The tests' host dialogs: one a gauge, each in item 4728.
#pragma once

#define IDD_KERRO_HOST 100
#define IDD_ATTHEAD_HOST 101
#define IDD_ATTITUDE_HOST 102
#define IDD_HEADING_HOST 103
#define IDD_SINGLE_HOST 104
#define IDC_GAUGE 4728
