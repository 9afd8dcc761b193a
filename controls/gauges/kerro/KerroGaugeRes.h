// KerroGauge's resources: the vertical-scale menu and its commands.
#pragma once

#define IDR_KERRO_SCALE_MENU 202
#define ID_KERRO_RECENTER 32792
// 32769 + k picks division size k of the table (0.5 to 1000 nT).
#define ID_KERRO_RESOLUTION_FIRST 32769
#define ID_KERRO_RESOLUTION_LAST 32779
