// The test host's dialog and its two plot items.
#pragma once

#define IDD_PLOT_HOST 100
#define IDC_PLOT 201
#define IDC_PLOT_MODULO 202
