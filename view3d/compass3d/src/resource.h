// The compass control's resources.
#pragma once

#define IDB_COMPASS3D 1          // the toolbox picture (16 x 15)
#define IDS_COMPASS3D 1          // the type name
#define IDS_COMPASS3D_PPG 2      // the property page's name
#define IDB_CARD_BAND 202        // the card's graduated band (1024 x 64)
#define IDB_CARD_RIM 203         // the card's sloped rim (1024 x 32)
#define IDB_GLOBE 204            // the sphere of quality -1 (1024 x 512)
#define IDD_PROPPAGE_COMPASS3D 200
#define IDS_COMPASS3D_PPG_CAPTION 200
